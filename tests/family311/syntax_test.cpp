// The code tables and the readers above them, against bits written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "family311/motion_vector.h"
#include "family311/picture_header.h"
#include "family311/vlc_decoders.h"
#include "support/family311_writer.h"

namespace qumo::family311 {
namespace {

using test::BitWriter;

// Calls `read` on the digits, followed by ones, and expects it to consume exactly those.
template <class Read>
auto readAll(std::string_view digits, Read read) {
    BitWriter bits;
    for (const char digit : digits) {
        if (digit != ' ') bits.putFlag(digit == '1');
    }
    // The length is taken before the ones are added, so a reader that goes one bit too far is
    // caught by its position and not by running out of data.
    const size_t length = bits.position();
    bits.put(UINT32_MAX, 32);
    BitWindow reader(bits.bytes().data(), bits.bytes().size());
    const auto result = read(reader);
    EXPECT_EQ(reader.position(), length) << digits;
    return result;
}

std::string digitsOf(Code code) {
    std::string digits;
    // Counts down from the code's length, so leading zeros are kept: bits 2 at length 4 give 0010.
    for (int bit = code.length - 1; bit >= 0; --bit) digits += (code.bits >> bit & 1) != 0 ? '1' : '0';
    return digits;
}

template <class Symbol>
std::pair<int, int> lengthRange(const CodeTable<Symbol>& table) {
    const auto [shortest, longest] = std::ranges::minmax(table.rows, {}, [](auto row) { return row.code.length; });
    return {shortest.code.length, longest.code.length};
}

TEST(FamilyTables, HaveTheFamilysLengthsAndEscapePrefixes) {
    // For each set, the shortest and longest code and the escape code, which every escaped event
    // in the tests below begins with.
    const struct {
        const CoefficientSet& set;
        std::pair<int, int> lengths;
        Code escape;
    } kSets[] = {{kSetL0, {2, 13}, "0010110"},   {kSetL1, {2, 15}, "001001010"}, {kSetL2, {2, 12}, "0000011"},
                 {kSetC0, {2, 15}, "000001101"}, {kSetC1, {3, 15}, "101101001"}, {kSetC2, {2, 12}, "0000011"}};
    for (const auto& [set, lengths, escape] : kSets) {
        EXPECT_EQ(lengthRange(set.codes), lengths);
        EXPECT_EQ(findCode(set.codes.rows, mpeg4::kEscapeEvent), escape);
    }
    EXPECT_EQ(lengthRange(kMacroblockTableP), std::pair(2, 21));
    EXPECT_EQ(lengthRange(kMacroblockTableI), std::pair(3, 12));
    EXPECT_EQ(lengthRange(kMv0), std::pair(2, 15));
    EXPECT_EQ(lengthRange(kMv1), std::pair(1, 17));
    // The DC escapes are among the longest codes here, 23 to 26 bits, so a reader needs many bits
    // at hand before it even comes to the value.
    for (const auto& [table, length] : {std::pair{kDcChromaA, 25}, {kDcChromaB, 23}, {kDcLumaA, 26}, {kDcLumaB, 24}}) {
        EXPECT_EQ(findCode(table.rows, kDcEscape).length, length);
    }
}

TEST(FamilyTables, TheThirdSetsAreTheStandards) {
    // Looks up each standard row by its symbol, so the order of the rows in the family's own
    // tables does not matter.
    for (const auto& row : mpeg4::kIntraCoefficientCodes) EXPECT_EQ(findCode(kSetL2.codes.rows, row.symbol), row.code);
    for (const auto& row : mpeg4::kInterCoefficientCodes) EXPECT_EQ(findCode(kSetC2.codes.rows, row.symbol), row.code);
}

TEST(FamilySyntax, CoefficientEvents) {
    // An event is the last flag, the run and the signed level; the final digit of a table code is
    // the sign, 1 for negative. After an escape, 1 adds to the level, 01 adds to the run and 00
    // brings fixed fields: the last flag, six bits of run and eight of level in two's complement,
    // so 10000000 is -128.
    const struct {
        CoefficientDecoder decoder;
        const char* digits;
        std::optional<Event> event;
    } kCases[] = {
        {decodeCoeffIntraLuma0_311, "110 1", Event{false, 0, -2}},
        {decodeCoeffIntraLuma0_311, "0001 0", Event{false, 1, 1}},
        {decodeCoeffIntraLuma0_311, "1010 0", Event{true, 0, 1}},
        {decodeCoeffIntraLuma1_311, "101 0", Event{false, 0, 2}},
        {decodeCoeffIntraChroma0_311, "0100 0", Event{true, 2, 1}},
        {decodeCoeffInter0_311, "11 1", Event{true, 0, -1}},
        {decodeCoeffInter1_311, "000 0", Event{false, 0, 1}},
        // The level escape.
        {decodeCoeffIntraLuma0_311, "0010110 1 01 1", Event{false, 0, -17}},
        {decodeCoeffInter2_311, "0000011 1 10 0", Event{false, 0, 13}},
        // The run escape: intra chroma adds one less, and the offsets of L2 lie one below the standard's.
        {decodeCoeffInter1_311, "101101001 01 011 0", Event{true, 37, 1}},
        {decodeCoeffIntraChroma1_311, "101101001 01 011 0", Event{true, 36, 1}},
        {decodeCoeffIntraChroma1_311, "101101001 01 000 1", Event{false, 26, -1}},
        {decodeCoeffIntraLuma2_311, "0000011 01 10 0", Event{false, 14, 1}},
        // The fixed-length escape.
        {decodeCoeffInter0_311, "000001101 00 1 111111 11111111", Event{true, 63, -1}},
        {decodeCoeffInter0_311, "000001101 00 0 000010 10000000", Event{false, 2, -128}},
        {decodeCoeffIntraLuma1_311, "001001010 00 0 000000 00000000", Event{false, 0, 0}},
        // An escape after an escape.
        {decodeCoeffIntraLuma0_311, "0010110 1 0010110 00", std::nullopt},
        {decodeCoeffInter2_311, "0000011 01 0000011 1", std::nullopt},
    };
    for (const auto& [decoder, digits, event] : kCases) EXPECT_EQ(readAll(digits, decoder), event) << digits;

    // A window over no data gives zero bits, and those form no code in this set, so the result is
    // empty rather than a made-up event.
    BitWindow zeros;
    EXPECT_EQ(decodeCoeffInter2_311(zeros), std::nullopt);
}

TEST(FamilySyntax, DcDifferentials) {
    // A zero differential has no sign bit; the others are followed by one.
    EXPECT_EQ(readAll("10", decodeDcLuma0_311), 0);
    EXPECT_EQ(readAll("0010 1", decodeDcLuma0_311), -3);
    EXPECT_EQ(readAll("00001 0", decodeDcLuma1_311), 3);
    EXPECT_EQ(readAll("111 0", decodeDcChroma0_311), 3);
    EXPECT_EQ(readAll("101 1", decodeDcChroma1_311), -2);

    // After the escape come eight bits of size and a sign: 11001000 is 200, and the sign makes it
    // -200. The last case, 118, gives 0, and no sign bit is read after it.
    const std::string escape = digitsOf(findCode(kDcLumaA.rows, kDcEscape));
    EXPECT_EQ(readAll(escape + "11001000 1", decodeDcLuma0_311), -200);
    EXPECT_EQ(readAll(escape + "01110111 0", decodeDcLuma0_311), 119);
    EXPECT_EQ(readAll(escape + "01110110", decodeDcLuma0_311), 0);
}

TEST(FamilySyntax, VectorDifferencesAndMacroblockHeaders) {
    EXPECT_EQ(readAll("0111", decodeMotionVector0_311), (VectorDifference{-1, 0}));
    // 1011 is the escape of this table. Two fields of six bits follow, each 32 too high: 100000
    // gives 32 - 32 = 0, and 011111 gives 31 - 32 = -1. In the other table the escape is eight
    // zeros.
    EXPECT_EQ(readAll("1011 100000 011111", decodeMotionVector0_311), (VectorDifference{0, -1}));
    EXPECT_EQ(readAll("0111", decodeMotionVector1_311), (VectorDifference{0, 1}));
    EXPECT_EQ(readAll("00000000 000000 111111", decodeMotionVector1_311), (VectorDifference{-32, 31}));

    // The values are masks of coded blocks with block 0 in the highest of six bits: 20 is 010100,
    // blocks 1 and 3. Likewise 2 in the next loop is block 4.
    for (const auto& [digits, value] : {std::pair{"01", 0}, {"110", 8}, {"111", 4}, {"0001", 32}, {"1011", 20}}) {
        EXPECT_EQ(readAll(digits, readMbTypeVlc_311), value);
    }
    for (const auto& [digits, value] : {std::pair{"1", 0}, {"0110", 60}, {"00010", 12}, {"00101", 3}, {"01001", 2}}) {
        EXPECT_EQ(readAll(digits, readFlagVlc_311), value);
    }
}

// A sum of 64 or more in size moves by 64 towards zero: 60 + 10 = 70 becomes 6, and -32 - 32 = -64
// becomes 0. Sums from -63 to 63 stay as they are.
TEST(FamilySyntax, VectorsFoldTowardsZero) {
    const struct {
        int16_t predictor;
        int difference;
        int sum;
    } kCases[] = {{60, 10, 6}, {-60, -10, -6}, {-32, -32, 0}, {33, 31, 0}, {32, 31, 63}, {-31, -32, -63}};
    for (const auto& [predictor, difference, sum] : kCases) {
        Grid<mpeg4::MotionRecord> motion;
        ASSERT_TRUE(motion.allocate(2, 1));
        // The left neighbour is the one record set, so it has to supply the predictor for column
        // 1. The vertical part is 1 + 2 = 3 in each case and never folds.
        motion(0, 0)[0] = {predictor, 1};
        BitWriter bits;
        test::family::putVectorDifference(bits, kMv0, difference, 2);
        BitWindow reader(bits.bytes().data(), bits.bytes().size());
        EXPECT_EQ(decodeMotionVector_311(reader, {}, motion, 1, 0), (mpeg4::MotionVector{int16_t(sum), 3}));
    }
}

TEST(FamilySyntax, PictureHeadersChooseTheTables) {
    PictureHeader header;
    // Every call parses into the same header, so whatever the second picture does not send is left
    // from the first.
    const auto parse = [&](BitWindow& reader) {
        parsePictureHeader_311(reader, header);
        return header.quantiser;
    };
    // Type 0, quantiser 7, slice code 24, then chroma set 0, luma set 10 and the DC bit. Set
    // numbers are written 0, 10 and 11 for the first, second and third set.
    EXPECT_EQ(readAll("00 00111 11000 0 10 1", parse), 7);
    EXPECT_EQ(header.intraChromaCoeffDecoder.set, &kSetC0);
    EXPECT_EQ(header.intraLumaCoeffDecoder.set, &kSetL1);
    EXPECT_EQ(header.dcSizeLumaDecoder.table, &kDcLumaA);

    // A predicted header sends one set number, 11, which serves inter and intra blocks alike. The
    // two zeros after it choose kDcChromaB and kMv1.
    EXPECT_EQ(readAll("11 11111 1 11 0 0", parse), 31);
    EXPECT_TRUE(header.hasSkipBits());
    EXPECT_EQ(header.interCoeffDecoder311.set, &kSetC2);
    EXPECT_EQ(header.intraLumaCoeffDecoder.set, &kSetL2);
    EXPECT_EQ(header.dcSizeChromaDecoder.table, &kDcChromaB);
    EXPECT_EQ(header.mvDecoder311.table, &kMv1);
    // This header has no slice code, so the 24 of the first one still holds: in nine rows, slices
    // start at rows 0, 4 and 8.
    for (int row = 0; row < 9; ++row) EXPECT_EQ(header.startsSlice(row, 9), row % 4 == 0) << row;
}

TEST(FamilySyntax, TheTrailerNeedsSeventeenBits) {
    const uint8_t ones[] = {0xFF, 0xFF, 0xFF};
    // Of 24 bits, skipping 7 leaves 17 and the flag is read; skipping 8 leaves 16, and the flag
    // stays false although all the bits are ones.
    for (const int used : {7, 8}) {
        PictureHeader header;
        BitWindow reader(ones, sizeof ones);
        reader.skip(used);
        parsePictureTrailer_311(reader, header);
        EXPECT_EQ(header.flipFlopRounding, used == 7);
    }
}

}  // namespace
}  // namespace qumo::family311
