/*
 * Turns the variable-length codes of a macroblock into record fields and coefficient events. Codes
 * are looked up in the tables of the mpeg4 library, and the bits that follow a code, such as
 * signs, residuals and markers, are read here. The block readers share readEvents, which calls
 * DecodeTcoef until an event is marked as the last. Callers must ask for the elements in bitstream
 * order, since a reader only moves forward.
 */
#include "converter/readers/mp4_elements.h"

#include <cstdio>
#include <cstdlib>

#include "converter/mp4_syntax.h"
#include "mpeg4/core/bit_reader.h"
#include "mpeg4/tables/coefficient_codes.h"
#include "mpeg4/tables/motion_codes.h"

namespace qumo::converter {
namespace {

using mpeg4::readInt;

constexpr int kLookupBits = 6;
constexpr int kUndefinedMode = -1;

struct Event {
    bool last;
    int run;
    int level;
};

Event readFixedLengthEvent(StreamBitReader& reader) {
    const bool last = reader.getFlag();
    const int run = readInt(reader, kEscapedRunBits);
    mpeg4::skipMarker(reader);
    // The level stands in the top bits of the peeked word, so the signed shift extends its sign:
    // with 12 level bits, 0xFFD becomes -3.
    const int level = static_cast<int32_t>(reader.peek()) >> (32 - kLevelBits);
    reader.skip(kLevelBits);
    mpeg4::skipMarker(reader);
    return {last, run, level};
}

template <const auto& Rows>
std::optional<Event> DecodeTcoef(StreamBitReader& reader) {
    constexpr const auto& kCodes = kCodeLookup<Rows, kLookupBits>;
    constexpr const mpeg4::EscapeOffsets& kOffsets = mpeg4::kEscapeOffsets<Rows>;

    std::optional<mpeg4::CoefficientEvent> code = kCodes.read(reader);
    const bool escaped = code == mpeg4::kEscapeEvent;
    if (escaped && mpeg4::accept(reader, kFixedLengthEscape)) return readFixedLengthEvent(reader);
    const bool levelEscape = escaped && mpeg4::accept(reader, kLevelEscape);
    const bool runEscape = escaped && !levelEscape && mpeg4::accept(reader, kRunEscape);
    // After a level or run escape comes an ordinary code, which the escape then extends. A second
    // escape in its place is refused.
    if (escaped) code = kCodes.read(reader);
    if (!code || code == mpeg4::kEscapeEvent) return std::nullopt;

    // The offsets are looked up by the values as coded. If the longest run in the table for this
    // level is 14, an escaped run of 2 means 2 + 14 + 1 = 17.
    const int run = code->run + (runEscape ? kOffsets.maxRun[code->last][code->level] + 1 : 0);
    const int level = code->level + (levelEscape ? kOffsets.maxLevel[code->last][code->run] : 0);
    return Event{code->last != 0, run, reader.getFlag() ? -level : level};
}

template <const auto& Rows>
bool readEvents(StreamBitReader& reader, BlockEvents& block) {
    // An intra block already holds its DC event, so its AC events start at position 1; an inter
    // block starts at 0. From position 1, a run of 2 lands on coefficient 3.
    for (int position = block.eventCount;; ++position) {
        const std::optional<Event> event = DecodeTcoef<Rows>(reader);
        if (!event || !isValidLevel(event->level)) return false;
        position += event->run;
        if (position >= kBlockCoefficients) return false;
        block.add({event->last, static_cast<uint8_t>(event->run), static_cast<int16_t>(event->level)});
        if (event->last) return true;
    }
}

}  // namespace

std::optional<mpeg4::Mcbpc> ReadMcbpcIntra(StreamBitReader& reader, int x, int y) {
    while (const std::optional<mpeg4::Mcbpc> mcbpc = kCodeLookup<mpeg4::kMcbpcICodes, kLookupBits>.read(reader)) {
        if (mcbpc->type != MbType::Stuffing) return mcbpc;
    }
    std::printf("(%d,%d): ERROR: MP4Parser::ReadMacroblock: unacceptable macroblock mode %d encountered\n", x, y,
                kUndefinedMode);
    return std::nullopt;
}

// Stuffing is handed back to the caller, because a new not-coded flag stands before the next code.
std::optional<mpeg4::Mcbpc> ReadMcbpcInter(StreamBitReader& reader) {
    return kCodeLookup<mpeg4::kMcbpcPCodes, kLookupBits>.read(reader);
}

bool ReadCbpyAndDquant(StreamBitReader& reader, mpeg4::Mcbpc mcbpc, MacroblockRecord& record) {
    const std::optional<uint8_t> cbpy = kCodeLookup<mpeg4::kCbpyCodes, kLookupBits>.read(reader);
    if (!cbpy) return false;
    const bool intra = mpeg4::isIntra(mcbpc.type);
    record.mbType = intra ? MbType::Intra : mpeg4::hasOneVector(mcbpc.type) ? MbType::Inter : MbType::Inter4V;
    // Inter types code the luma pattern inverted: cbpy 0011 becomes 1100, and with cbpc 01 the
    // whole pattern is 110001.
    record.cbp = (intra ? *cbpy : *cbpy ^ kLumaCbpMask) << kChromaBlocks | mcbpc.cbpc;
    record.dquant = mpeg4::hasDquant(mcbpc.type) ? mpeg4::kDquantSteps[reader.get(kDquantBits)] : 0;
    return true;
}

std::optional<int> ReadMotionVectorDelta(StreamBitReader& reader, int fcode) {
    const std::optional<int8_t> code = kCodeLookup<mpeg4::kMvdCodes, kLookupBits>.read(reader);
    // A zero code has no residual bits behind it.
    if (!code || code == 0) return code;
    const int residualBits = fcode - 1;
    // With f_code 2, code -3 and residual bit 1, the magnitude is (2 << 1) + 1 + 1 = 6 and the
    // result -6.
    const int magnitude = ((std::abs(*code) - 1) << residualBits) + readInt(reader, residualBits) + 1;
    return *code < 0 ? -magnitude : magnitude;
}

std::optional<int> ReadIntraDc(StreamBitReader& reader, int block) {
    const std::optional<uint8_t> size = block < kLumaBlocks
                                            ? kCodeLookup<mpeg4::kDcSizeLumaCodes, kLookupBits>.read(reader)
                                            : kCodeLookup<mpeg4::kDcSizeChromaCodes, kLookupBits>.read(reader);
    if (!size || size == 0) return size;
    const int differential = mpeg4::readDifferential(reader, *size);
    // Only the longer differentials are followed by a marker bit.
    if (*size > kMaxUnmarkedDcSize) mpeg4::skipMarker(reader);
    return differential;
}

bool ReadIntraAcEvents(StreamBitReader& reader, BlockEvents& block) {
    return readEvents<mpeg4::kIntraCoefficientCodes>(reader, block);
}

bool ReadInterEvents(StreamBitReader& reader, BlockEvents& block) {
    return readEvents<mpeg4::kInterCoefficientCodes>(reader, block);
}

}  // namespace qumo::converter
