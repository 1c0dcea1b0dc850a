#include "support/family311_writer.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "mpeg4/tables/quantisation.h"
#include "mpeg4/tables/scans.h"

namespace qumo::test::family {
namespace {

using namespace family311;
using mpeg4::MbType;

// Set 0 is sent as 0, set 1 as 10 and set 2 as 11.
void putTableSet(BitWriter& bits, int set) { bits.put(set == 0 ? Code("0") : Code(1 + set, 2)); }

int median(int a, int b, int c) { return a + b + c - std::min({a, b, c}) - std::max({a, b, c}); }

// The difference that brings a vector component nearest to `wanted`, which becomes what was reached.
int reach(int16_t& wanted, int predictor) {
    // Sums wrap by 64 and end up in -63 to 63. From a predictor of 50, a wanted 5 is reached by
    // difference 19, as 69 folds to 5. A wanted -10 is out of reach: the sums 18 to 81 fold to 0
    // to 63, so the result is 0, by difference 14.
    const auto fold = [](int sum) { return sum <= -64 ? sum + 64 : sum >= 64 ? sum - 64 : sum; };
    int best = 0;
    for (int difference = -32; difference < 32; ++difference) {
        // The strict comparison keeps the earlier candidate on a tie, and difference 0 is the
        // first one.
        if (std::abs(fold(predictor + difference) - wanted) < std::abs(fold(predictor + best) - wanted)) {
            best = difference;
        }
    }
    wanted = static_cast<int16_t>(fold(predictor + best));
    return best;
}

// A block less its prediction.
struct Residue {
    // Kept in raster order; the scan maps a coding position to a raster index.
    Levels levels;
    const mpeg4::Scan* scan = &mpeg4::zigzagScan;
};

// Serves one picture: bits_ and codedLuma_ gather state that write() does not reset.
class PictureWriter {
public:
    PictureWriter(StreamWriter& stream, Picture& picture, int columns, int sliceRows)
        : stream_(stream),
          picture_(picture),
          columns_(columns),
          sliceRows_(sliceRows),
          codedLuma_(4 * picture.macroblocks.size()) {}

    Bytes write() {
        putPictureHeader(bits_, picture_);
        for (size_t index = 0; index < picture_.macroblocks.size(); ++index) {
            mbX_ = static_cast<int>(index) % columns_;
            mbY_ = static_cast<int>(index) / columns_;
            putMacroblock(picture_.macroblocks[index]);
        }
        // The other picture types ignore the value even when it is set.
        if (picture_.type == 0 && picture_.flipFlopRounding) {
            bits_.put(0xA5A5, 16);
            bits_.putFlag(*picture_.flipFlopRounding);
        }
        return bits_.bytes();
    }

private:
    // Null outside the picture and above the slice.
    const Macroblock* neighbour(int x, int y) const {
        // The slice's first row is mbY_ rounded down to a multiple of sliceRows_: with 4 rows to a
        // slice, row 6 may look up to row 4 but not to row 3. Rows below are not checked for,
        // since callers ask just for the current macroblock and those to the left and above.
        if (x < 0 || x >= columns_ || y < mbY_ - mbY_ % sliceRows_) return nullptr;
        return &picture_.macroblocks[y * columns_ + x];
    }

    // The levels that predict from `dx` and `dy` blocks away.
    Levels predictor(int block, int dx, int dy) const {
        // Luma is addressed on a grid of 8x8 blocks, two to a macroblock each way. Block 0 of
        // macroblock column 3 finds its left neighbour at x = 5, which is the right half of column
        // 2. The shift takes -1 to -1, outside the picture, where a division would give column 0.
        const bool luma = block < 4;
        const int x = luma ? 2 * mbX_ + block % 2 + dx : mbX_ + dx;
        const int y = luma ? 2 * mbY_ + block / 2 + dy : mbY_ + dy;
        const Macroblock* mb = luma ? neighbour(x >> 1, y >> 1) : neighbour(x, y);
        if (mb != nullptr && mb->type == MbType::Intra) return mb->blocks[luma ? 2 * (y % 2) + x % 2 : block];
        const int scaler = mpeg4::dcScaler(picture_.quantiser, block);
        // Where there is no intra neighbour, DC is half scale, rounded (128 for a scaler of 8),
        // and the other levels are 0.
        return {static_cast<int16_t>((1024 + scaler / 2) / scaler)};
    }

    Residue intraResidue(const Macroblock& mb, int block) const {
        const Levels left = predictor(block, -1, 0);
        const Levels above = predictor(block, 0, -1);
        const int corner = predictor(block, -1, -1)[0];
        // The smaller step marks the direction: with corner 100, left 102 and above 120, the
        // prediction comes from above. A tie goes to above too.
        const bool fromAbove = std::abs(corner - left[0]) <= std::abs(corner - above[0]);

        Residue residue{mb.blocks[block]};
        if (mb.acPred) residue.scan = fromAbove ? &mpeg4::alternateHorizontalScan : &mpeg4::alternateVerticalScan;
        // DC is predicted in any case; AC prediction adds the rest of the first row or column.
        // Neighbouring levels need no rescaling, because one quantiser holds for the whole
        // picture.
        for (int i = 0; i < (mb.acPred ? 8 : 1); ++i) {
            const int index = fromAbove ? i : 8 * i;
            residue.levels[index] -= (fromAbove ? above : left)[index];
        }
        return residue;
    }

    // The value that an I picture sends for a pattern.
    int combinePattern(int pattern) {
        // Blocks beyond the left and top edges count as uncoded. Slice borders play no part here,
        // unlike in neighbour().
        const auto flag = [&](int x, int y) { return x >= 0 && y >= 0 && codedLuma_[y * 2 * columns_ + x]; };
        int c[4];
        for (int block = 0; block < 4; ++block) {
            const int x = 2 * mbX_ + block % 2;
            const int y = 2 * mbY_ + block / 2;
            // Stored before the comparison below, and for later blocks and macroblocks to predict
            // from.
            codedLuma_[y * 2 * columns_ + x] = (pattern & 32 >> block) != 0;
            // Set where the block differs from its prediction: the left flag if the upper-left and
            // upper flags agree, else the upper one. If the neighbours are all coded, pattern 60
            // gives four zeros and the value 0.
            c[block] = flag(x, y) != (flag(x - 1, y - 1) == flag(x, y - 1) ? flag(x - 1, y) : flag(x, y - 1));
        }
        return c[0] << 5 | (c[1] ^ c[0]) << 4 | (c[2] ^ c[0]) << 3 | (c[3] ^ c[0] ^ (c[1] | c[2])) << 2 | (pattern & 3);
    }

    void putMacroblockHeader(bool intra, int pattern) {
        if (picture_.type == 1) {
            // Intra patterns follow the 64 inter ones: intra pattern 5 is row 69.
            bits_.put(findCode(kMacroblockTableP.rows, intra ? 64 + pattern : pattern));
            return;
        }
        const int value = picture_.type == 0 ? combinePattern(pattern) : pattern;
        bits_.putFlag(value == 0);
        if (value != 0) bits_.put(findCode(kMacroblockTableI.rows, value));
    }

    void putVector(mpeg4::MotionVector& vector) {
        const auto vectorAt = [&](int x, int y) {
            const Macroblock* mb = neighbour(x, y);
            return mb != nullptr && mb->type == MbType::Inter ? mb->vector : mpeg4::MotionVector{};
        };
        const auto a = vectorAt(mbX_ - 1, mbY_);
        const auto b = vectorAt(mbX_, mbY_ - 1);
        const auto c = vectorAt(mbX_ + 1, mbY_ - 1);
        // In a slice's first row the upper neighbours are missing and count as zero, so a median
        // of 5, 0 and 0 would lose the left vector.
        const bool firstRow = mbY_ % sliceRows_ == 0;
        const int x = reach(vector.x, firstRow ? a.x : median(a.x, b.x, c.x));
        const int y = reach(vector.y, firstRow ? a.y : median(a.y, b.y, c.y));
        putVectorDifference(bits_, picture_.vectorTableBit != 0 ? kMv0 : kMv1, x, y);
    }

    void putEvents(const Residue& residue, BlockKind kind) {
        const int set = picture_.type == 0 && kind == kIntraChroma ? picture_.chromaSet : picture_.lumaSet;
        const auto levelAt = [&](int position) { return residue.levels[(*residue.scan)[position]]; };
        int end = 64;
        while (end > 0 && levelAt(end - 1) == 0) --end;
        // An intra block starts at 1, as putDc has sent its DC. With 3 at position 2 and -1 at
        // position 5, the events are run 1 level 3, then run 2 level -1 marked last.
        for (int position = kind == kInter ? 0 : 1, run = 0; position < end; ++position, ++run) {
            if (levelAt(position) == 0) continue;
            ++stream_.eventCounts[kind][set][putEvent(bits_, kind, set, position == end - 1, run, levelAt(position))];
            // The loop's increment brings this back to 0 for the next position.
            run = -1;
        }
    }

    void putBlock(const Residue& residue, int block, bool intra) {
        if (intra) {
            const bool tableA = picture_.dcTableBit != 0;
            putDc(bits_, block < 4 ? (tableA ? kDcLumaA : kDcLumaB) : (tableA ? kDcChromaA : kDcChromaB),
                  residue.levels[0]);
        }
        putEvents(residue, !intra ? kInter : block < 4 ? kIntraLuma : kIntraChroma);
    }

    void putMacroblock(Macroblock& mb) {
        // Without skip bits a NotCoded macroblock would leave no trace, so a picture may hold one
        // just where they are present.
        if (picture_.type != 0 && picture_.skipBitsPresent) bits_.putFlag(mb.type == MbType::NotCoded);
        if (mb.type == MbType::NotCoded) return;

        const bool intra = mb.type == MbType::Intra;
        std::array<Residue, 6> residues;
        int pattern = 0;
        // All residues come first, since the pattern goes ahead of the blocks. It reflects what is
        // left after prediction: a block whose AC levels match their prediction has its bit clear.
        // An intra DC does not count, as it is sent regardless.
        for (int block = 0; block < 6; ++block) {
            residues[block] = intra ? intraResidue(mb, block) : Residue{mb.blocks[block]};
            const Levels& levels = residues[block].levels;
            if (std::any_of(levels.begin() + intra, levels.end(), [](int level) { return level != 0; })) {
                pattern |= 32 >> block;
            }
        }
        putMacroblockHeader(intra, pattern);
        if (intra) {
            bits_.putFlag(mb.acPred);
        } else {
            putVector(mb.vector);
        }
        for (int block = 0; block < 6; ++block) putBlock(residues[block], block, intra);
    }

    StreamWriter& stream_;
    Picture& picture_;
    const int columns_;
    const int sliceRows_;
    std::vector<bool> codedLuma_;
    BitWriter bits_;
    int mbX_ = 0;
    int mbY_ = 0;
};

}  // namespace

void putPictureHeader(BitWriter& bits, const Picture& picture) {
    bits.put(picture.type, 2);
    bits.put(picture.quantiser, 5);
    if (picture.type == 0) {
        bits.put(picture.sliceCode, 5);
        putTableSet(bits, picture.chromaSet);
    } else {
        bits.putFlag(picture.skipBitsPresent);
    }
    putTableSet(bits, picture.lumaSet);
    bits.put(picture.dcTableBit, 1);
    if (picture.type != 0) bits.put(picture.vectorTableBit, 1);
}

Coding putEvent(BitWriter& bits, BlockKind kind, int set, bool last, int run, int level) {
    static constexpr const CoefficientSet* kSets[2][3] = {{&kSetL0, &kSetL1, &kSetL2}, {&kSetC0, &kSetC1, &kSetC2}};
    const auto& [codes, offsets] = *kSets[kind != kIntraLuma][set];
    const auto rows = codes.rows;
    const Code escape = findCode(rows, mpeg4::kEscapeEvent);
    // Puts nothing unless the table has the event, so the next form can be tried on clean output.
    const auto tryCode = [&](Code mode, int codedRun, int codedLevel) {
        if (codedRun < 0 || codedLevel < 1) return false;
        const Code code = findCode(rows, mpeg4::CoefficientEvent{last, uint8_t(codedRun), uint8_t(codedLevel)});
        if (code.length == 0) return false;
        if (mode.length != 0) bits.put(escape);
        bits.put(mode);
        bits.put(code);
        bits.putFlag(level < 0);
        return true;
    };

    assert(run >= 0 && run < 64 && level >= INT8_MIN && level <= INT8_MAX);
    const int magnitude = std::abs(level);
    if (tryCode({}, run, magnitude)) return kRegular;
    // The escaped forms send what exceeds the table's limit. If the limit for this run is 12,
    // magnitude 14 goes out as 2.
    if (tryCode("1", run, magnitude - offsets.maxLevel[last][run])) return kLevelEscape;
    // If the longest run for the magnitude is 5, run 9 goes out as 3, or as 4 in intra chroma. The
    // test for 64 comes first to bound the index into maxRun.
    if (magnitude < 64 && tryCode("01", run - offsets.maxRun[last][magnitude] - (kind != kIntraChroma), magnitude)) {
        return kRunEscape;
    }
    bits.put(escape);
    bits.put("00");
    bits.putFlag(last);
    bits.put(run, 6);
    bits.put(level, 8);
    return kFixedLengthEscape;
}

void putDc(BitWriter& bits, const CodeTable<uint8_t>& table, int differential) {
    const int magnitude = std::abs(differential);
    assert(magnitude <= UINT8_MAX);
    bits.put(findCode(table.rows, std::min<int>(magnitude, kDcEscape)));
    // The escape magnitude itself is followed by eight bits too, not just those above it.
    if (magnitude >= kDcEscape) bits.put(magnitude, 8);
    if (magnitude != 0) bits.putFlag(differential < 0);
}

void putVectorDifference(BitWriter& bits, const CodeTable<VectorDifference>& table, int x, int y) {
    const Code code = findCode(table.rows, VectorDifference{int8_t(x), int8_t(y)});
    bits.put(code);
    if (code.length != 0) return;
    bits.put(findCode(table.rows, kVectorEscape));
    // Maps -32 to 31, the range that reach() yields, to 0 to 63.
    bits.put(x + 32, 6);
    bits.put(y + 32, 6);
}

Bytes StreamWriter::write(Picture& picture) {
    assert(static_cast<int>(picture.macroblocks.size()) == macroblockCount());
    // Kept for the P pictures that follow, whose headers carry no slice code.
    if (picture.type == 0) sliceCode_ = picture.sliceCode;
    // With 15 rows, code 25 gives slices of 15 / 3 = 5 rows. Code 24 gives 7, so a third slice
    // holds the last row. The lower bound of 1 keeps a small picture from dividing by zero later:
    // 3 rows with code 26 would give 0.
    const int sliceRows = sliceCode_ < 24 ? rows_ : std::max(rows_ / (sliceCode_ - 22), 1);
    return PictureWriter(*this, picture, columns_, sliceRows).write();
}

}  // namespace qumo::test::family
