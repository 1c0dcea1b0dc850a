#include "family311/macroblock_header.h"

namespace qumo::family311 {
namespace {

constexpr int kChromaPatternMask = 0b000011;

// Equal flags above mean no change across the row above, so the left flag is taken; otherwise the
// one above is.
constexpr bool predictFlag(bool left, bool aboveLeft, bool above) { return aboveLeft == above ? left : above; }

// The luma flags of `value` are combined with each other as well as with their predictions.
int predictPattern(int value, int left, int aboveLeft, int above) {
    const bool c0 = isCoded(value, 0);
    const bool c1 = isCoded(value, 1) != c0;
    const bool c2 = isCoded(value, 2) != c0;
    const bool c3 = (isCoded(value, 3) != c0) != (c1 || c2);

    // Blocks 0 to 3 form a two by two square, so neighbours contribute the blocks that touch it.
    // With neighbours of 0, the value 0b100000 gives c0 to c3 as 1, 1, 1, 0 and returns 0b100000:
    // f1 and f2 cancel against f0.
    const bool f0 = c0 != predictFlag(isCoded(left, 1), isCoded(aboveLeft, 3), isCoded(above, 2));
    const bool f1 = c1 != predictFlag(f0, isCoded(above, 2), isCoded(above, 3));
    const bool f2 = c2 != predictFlag(isCoded(left, 3), isCoded(left, 1), f0);
    const bool f3 = c3 != predictFlag(f2, f0, f1);
    return f0 << 5 | f1 << 4 | f2 << 3 | f3 << 2 | (value & kChromaPatternMask);
}

}  // namespace

MacroblockHeader readMacroblockHeader_311(BitWindow& reader, const PictureHeader& picture,
                                          Grid<uint8_t>& mbCodedPatterns, int mbX, int mbY) {
    if (picture.hasSkipBits() && reader.getFlag()) return {};

    int pattern = 0;
    if (picture.type == PictureType::P) {
        const int value = readMbTypeVlc_311(reader);
        // Values below kIntraMacroblock are inter patterns as they stand. No AC prediction flag is
        // read for them.
        if (value < kIntraMacroblock) return {mpeg4::MbType::Inter, value};
        pattern = value - kIntraMacroblock;
    } else {
        pattern = readFlagVlc_311(reader);
    }
    if (picture.type == PictureType::I) {
        pattern = predictPattern(pattern, mbCodedPatterns(mbX - 1, mbY), mbCodedPatterns(mbX - 1, mbY - 1),
                                 mbCodedPatterns(mbX, mbY - 1));
        mbCodedPatterns(mbX, mbY) = static_cast<uint8_t>(pattern);
    }
    return {mpeg4::MbType::Intra, pattern, reader.getFlag()};
}

}  // namespace qumo::family311
