/*
 * Compares colour converters with results worked by hand, then checks which converters are chosen
 * for an output format and a set of processor flags. convertFlat runs a converter over one row of
 * a single colour and returns the bytes. The dithering converters take their noise from a
 * generator that restartDitherRandom sets back to a known start.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

#include "framework/color/converters.h"
#include "framework/color/dither.h"
#include "qumo/decoder.h"
#include "support/clip.h"

namespace qumo::test {
namespace {

// One row of a flat colour.
Bytes convertFlat(ColorConverter* converter, int y, int u, int v, const ColorAdjust& adjust, int width,
                  int pixelBytes) {
    Bytes row(width * pixelBytes);
    // The plane buffers are temporaries that live until the call ends, so the converter may read
    // them but must not keep their addresses. With a single row, the source strides can be 0.
    converter(Bytes(width, y).data(), 0, Bytes(width, u).data(), Bytes(width, v).data(), 0, row.data(), width, 1, width,
              adjust);
    return row;
}

TEST(PortableConverters, GiveTheColoursWorkedByHand) {
    // Chroma is scaled around 128: with a gain of 128 out of 256, U 100 becomes 128 - 28 / 2 = 114
    // and V 200 becomes 128 + 72 / 2 = 164. In the row with Y 255, luma counts as 256 and U takes
    // 226 off blue, leaving 30. The UYVY row of width 3 ends in half a pair, a U and a Y without
    // their V.
    const struct {
        ColorConverter* converter;
        int y, u, v;
        ColorAdjust adjust;
        int width;
        Bytes expected;
    } cases[] = {
        {convertToBgra32_generic, 235, 128, 128, {}, 1, {255, 255, 255, 255}},
        {convertToBgra32_generic, 3, 128, 128, {}, 1, {0, 0, 0, 255}},
        {convertToBgra32_generic, 128, 0, 255, {}, 1, {0, 84, 255, 255}},
        {convertToRgba32_generic, 128, 0, 255, {}, 1, {255, 84, 0, 255}},
        {convertToBgr24_generic, 128, 127, 128, {}, 1, {129, 130, 130}},
        {convertToRgb24_generic, 128, 129, 127, {}, 1, {129, 131, 132}},
        {convertToBgr24_generic, 255, 16, 128, {}, 1, {256 - 226, 255, 255}},
        {convertToBgr24_generic, 200, 40, 220, {-111, 0, 0}, 1, {1, 1, 1}},
        {convertToYuy2_generic, 250, 100, 200, {-50, 510, 128}, 2, {255, 114, 255, 164}},
        {convertToUyvy_generic, 1, 2, 3, {}, 3, {2, 1, 3, 1, 2, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertFlat(c.converter, c.y, c.u, c.v, c.adjust, c.width, c.expected.size() / c.width), c.expected);
    }
}

TEST(PortableConverters, PlanarClampsBetweenContrastAndBrightness) {
    const uint8_t y[4] = {250, 0, 128, 129}, u = 100, v = 200;
    uint8_t out[6];
    // Contrast 510 nearly doubles the distance from 128, and brightness then takes 50 off. 250
    // goes to 371, is cut to 255 and ends at 205, whereas YUY2 above keeps 255 because it clamps
    // after the brightness. 129 goes to 128 + 510 / 256, rounded down to 129, and ends at 79.
    convertToPlanar_generic(y, 2, &u, &v, 1, out, 2, out + 4, out + 5, 1, 2, 2, {-50, 510, 128});
    EXPECT_THAT(out, testing::ElementsAre(205, 0, 78, 79, 114, 164));
}

TEST(Dither, SpreadsMidGreyOverTwoLevelsAlongARowOfAnyWidth) {
    const auto wordsFarRight = [](ColorConverter* converter) {
        const Bytes row = convertFlat(converter, 128, 128, 128, {}, 5000, 2);
        std::set<int> words;
        // Byte 9000 is pixel 4500 of 5000, so noise that ran out earlier in the row would leave a
        // single word here.
        for (size_t i = 9000; i < row.size(); i += 2) words.insert(row[i] | row[i + 1] << 8);
        return words;
    };
    // 130 and a noise of 0 to 8, of which 5-6-5 green takes half.
    EXPECT_THAT(wordsFarRight(convertToRgb555Dither_generic), testing::ElementsAre(16 * 0x421, 17 * 0x421));
    // Red and blue become 17 once the noise reaches 6, as 136 / 8 = 17. Green adds half the noise
    // and becomes 33 from a noise of 4, as 132 / 4 = 33. Noise 4 and 5 thus give the middle word,
    // 16 with 33.
    EXPECT_THAT(wordsFarRight(convertToRgb565Dither_generic),
                testing::ElementsAre(16 * 0x801 + 32 * 0x20, 16 * 0x801 + 33 * 0x20, 17 * 0x801 + 33 * 0x20));
}

TEST(Dither, HasAGeneratorOfItsOwn) {
    std::srand(7);
    const int hostsNextNumber = std::rand();
    // Seeding again rewinds the host's sequence, so the final rand() matches only if dithering
    // drew nothing from it.
    std::srand(7);
    restartDitherRandom();
    for (const int offset : {205, 212, 206}) EXPECT_EQ(drawDitherOffset(), offset);
    convertFlat(convertToRgb555Dither_generic, 128, 128, 128, {}, 8, 2);
    EXPECT_EQ(std::rand(), hostsNextNumber);
}

TEST(ConverterChoice, FollowsFormatAndProcessor) {
    const struct {
        uint32_t code;
        int bitCount;
        CpuFlags flags;
        int bitsPerPixel;
        ColorConverter *frame, *macroblock, *narrow;
    } cases[] = {
        {OUTPUT_ARGB, 24, CPU_MMX, 32, convertToBgra32_mmx, convertToBgra32x2_mmx, convertToBgra32_generic},
        {OUTPUT_RGB, 24, 0, 24, convertToBgr24_generic, convertToBgr24_generic, convertToBgr24_generic},
        {OUTPUT_BITFIELDS, 0, kAllCpuFlags, 16, convertToRgb565Dither_sse2, convertToRgb565Dither_sse2,
         convertToRgb565Dither_generic},
        {OUTPUT_YUY2, 0, CPU_SSE, 16, convertToYuy2_sse, convertToYuy2B_sse, convertToYuy2_generic},
        // An SSE2 processor keeps the stores past the cache, for output buffers in video memory.
        {OUTPUT_YUY2, 0, CPU_MMX | CPU_SSE | CPU_SSE2, 16, convertToYuy2Stream_sse2, convertToYuy2BStream_sse2,
         convertToYuy2_generic},
        {OUTPUT_YUY2, 0, kAllCpuFlags, 16, convertToYuy2Stream_sse2, convertToYuy2BStream_sse2, convertToYuy2_generic},
        {OUTPUT_ABGR, 24, kAllCpuFlags, 24, convertToRgb24_generic, convertToRgb24_generic, convertToRgb24_generic},
        {OUTPUT_IYUV, 0, CPU_MMX, 12, nullptr, nullptr, nullptr},
        {OUTPUT_ABGR, 16, CPU_MMX, 16, nullptr, nullptr, nullptr},
        {OUTPUT_RGB, 8, kAllCpuFlags, 8, nullptr, nullptr, nullptr},
        {OUTPUT_USER, 0, CPU_MMX, 0, nullptr, nullptr, nullptr},
    };
    // Reused for all rows, so the null expectations also show that converters chosen for an
    // earlier row are cleared.
    ColorConverterDescriptor descriptor;
    for (const auto& c : cases) {
        EXPECT_EQ(selectColorConverter(c.code, c.bitCount, descriptor, c.flags), c.bitsPerPixel);
        EXPECT_EQ(descriptor.packedFrame, c.frame);
        EXPECT_EQ(descriptor.packedMacroblock, c.macroblock);
        EXPECT_EQ(descriptor.packedNarrow, c.narrow);
        EXPECT_EQ(descriptor.planarFrame != nullptr, c.bitsPerPixel == 12);
    }
}

}  // namespace
}  // namespace qumo::test
