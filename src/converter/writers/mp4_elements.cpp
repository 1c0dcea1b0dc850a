/*
 * Turns macroblock values into the variable-length codes of MPEG-4. The shared tables list each
 * code with its symbol; several are turned round at compile time, so that a value can index its
 * code. Coefficients go through one search over the escape forms, and intra DC and warping values
 * share a helper that writes a size and then the bits.
 */
#include "converter/writers/mp4_elements.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "converter/mp4_syntax.h"
#include "mpeg4/tables/coefficient_codes.h"
#include "mpeg4/tables/motion_codes.h"

namespace qumo::converter {
namespace {

// The codes of a table of numbers, by the number less `Lowest`.
template <const auto& Rows, int Lowest = 0>
constexpr auto kCodesByValue = [] {
    // One entry per row, so the symbols must run from `Lowest` without gaps or repeats.
    std::array<Code, std::size(Rows)> codes{};
    for (const auto& row : Rows) codes[row.symbol - Lowest] = row.code;
    return codes;
}();

// Holds the codes by last, run and magnitude. A length of 0 means that the table has no code, and
// sends write on to its next form.
class CoefficientCodes {
public:
    constexpr CoefficientCodes(std::span<const CodeRow<mpeg4::CoefficientEvent>> rows,
                               const mpeg4::EscapeOffsets& offsets)
        : offsets_(offsets), escape_(findCode(rows, mpeg4::kEscapeEvent)) {
        for (const auto& [code, event] : rows) {
            if (event == mpeg4::kEscapeEvent) continue;
            codes_[event.last][event.run][event.level] = {static_cast<uint8_t>(code.bits),
                                                          static_cast<uint8_t>(code.length)};
        }
    }

    void write(StreamBitWriter& writer, CoeffEvent event) const {
        const int last = event.last ? 1 : 0;
        const int level = std::abs(event.level);
        Code code = find(last, event.run, level);
        if (code.length == 0) {
            writer.PutCode(escape_);
            Code mode = kLevelEscape;
            // Where maxLevel is 27, a level of 30 is looked up as 3.
            code = find(last, event.run, level - offsets_.maxLevel[last][event.run]);
            if (code.length == 0 && level < kLevels) {
                mode = kRunEscape;
                // Where maxRun is 10, a run of 13 is looked up as 13 - 10 - 1 = 2.
                code = find(last, event.run - offsets_.maxRun[last][level] - 1, level);
            }
            if (code.length == 0) return writeFixedLength(writer, event);
            writer.PutCode(mode);
        }
        writer.PutBits(code.bits << 1 | (event.level < 0 ? 1 : 0), code.length + 1);
    }

private:
    // Beyond these, neither table has a code.
    static constexpr int kRuns = 41;
    static constexpr int kLevels = 28;

    // The longer codes all begin with zeros.
    struct ShortCode {
        uint8_t bits;
        uint8_t length;
    };

    Code find(int last, int run, int level) const {
        // The escape offsets can take a run or level out of range, which counts as having no code.
        if (run < 0 || run >= kRuns || level < 0 || level >= kLevels) return {};
        return {codes_[last][run][level].bits, codes_[last][run][level].length};
    }

    static void writeFixedLength(StreamBitWriter& writer, CoeffEvent event) {
        writer.PutCode(kFixedLengthEscape);
        writer.PutFlag(event.last);
        writer.PutBits(event.run, kEscapedRunBits);
        WriteMarker(writer);
        writer.PutBits(event.level & ((1 << kLevelBits) - 1), kLevelBits);
        WriteMarker(writer);
    }

    const mpeg4::EscapeOffsets& offsets_;
    Code escape_;
    ShortCode codes_[2][kRuns][kLevels]{};
};

template <const auto& Rows>
constexpr CoefficientCodes kCoefficientCodes(Rows, mpeg4::kEscapeOffsets<Rows>);

// The size in its code, then that many bits: of a negative value, the complement of the magnitude.
int writeSizedValue(StreamBitWriter& writer, std::span<const Code> sizeCodes, int value) {
    // -5 has size 3 and goes out as -5 + 8 - 1 = 2, which is 010, the complement of 101. 0 has
    // size 0 and no further bits.
    const int size = static_cast<int>(std::bit_width(static_cast<unsigned>(std::abs(value))));
    writer.PutCode(sizeCodes[size]);
    writer.PutBits(value < 0 ? value + (1 << size) - 1 : value, size);
    return size;
}

}  // namespace

void WriteMcbpc(StreamBitWriter& writer, VopType vopType, MbType type, int cbp, int dquant) {
    // This would turn a four-vector macroblock into one with a single vector, so Inter4V must come
    // with a `dquant` of 0.
    if (dquant != 0) type = type == MbType::Intra ? MbType::IntraQ : MbType::InterQ;
    const mpeg4::Mcbpc mcbpc = {type, static_cast<uint8_t>(cbp & kChromaCbpMask)};
    writer.PutCode(vopType == VopType::I ? findCode(mpeg4::kMcbpcICodes, mcbpc) : findCode(mpeg4::kMcbpcPCodes, mcbpc));
}

void WriteCbpy(StreamBitWriter& writer, int cbp, bool intra) {
    const int cbpy = cbp >> kChromaBlocks;
    // Inter patterns are looked up inverted: all four luma blocks coded takes the code that means
    // none in an intra macroblock.
    writer.PutCode(kCodesByValue<mpeg4::kCbpyCodes>[intra ? cbpy : cbpy ^ kLumaCbpMask]);
}

void WriteDquant(StreamBitWriter& writer, int dquant) {
    if (dquant == 0) return;
    const auto& steps = mpeg4::kDquantSteps;
    // The code is the position in the table, so `dquant` must be one of its steps.
    writer.PutBits(static_cast<uint32_t>(std::find(steps.begin(), steps.end(), dquant) - steps.begin()), kDquantBits);
}

void WriteMotionComponent(StreamBitWriter& writer, int fcode, int value) {
    const int residualBits = fcode - 1;
    value = wrapMotionComponent(value, fcode);

    // With an fcode of 2, -6 has an excess of 5, which splits into motion code -3 and residual 1.
    // For 0 the excess is -1, the shift leaves it at -1, and the motion code comes to 0 with no
    // residual.
    const int excess = std::abs(value) - 1;
    const int magnitudeCode = (excess >> residualBits) + 1;
    const int motionCode = value < 0 ? -magnitudeCode : magnitudeCode;
    writer.PutCode(kCodesByValue<mpeg4::kMvdCodes, -kMaxMotionCode>[motionCode + kMaxMotionCode]);
    if (value != 0) writer.PutBits(excess & ((1 << residualBits) - 1), residualBits);
}

void WriteIntraDc(StreamBitWriter& writer, int differential, bool luma) {
    const auto& sizeCodes = luma ? kCodesByValue<mpeg4::kDcSizeLumaCodes> : kCodesByValue<mpeg4::kDcSizeChromaCodes>;
    if (writeSizedValue(writer, sizeCodes, differential) > kMaxUnmarkedDcSize) WriteMarker(writer);
}

void WriteIntraCoeff(StreamBitWriter& writer, CoeffEvent event) {
    kCoefficientCodes<mpeg4::kIntraCoefficientCodes>.write(writer, event);
}

void WriteInterCoeff(StreamBitWriter& writer, CoeffEvent event) {
    kCoefficientCodes<mpeg4::kInterCoefficientCodes>.write(writer, event);
}

void WriteWarpingMvCode(StreamBitWriter& writer, int value) {
    writeSizedValue(writer, kCodesByValue<mpeg4::kTrajectoryLengthCodes>, value);
}

}  // namespace qumo::converter
