/*
 * Checks where the logo is placed, how it is blended and how its strength changes over time. The
 * blending test works out the expected picture sample by sample, then compares it with a blend of
 * the whole rectangle and with one done macroblock by macroblock. The fade tests carry one
 * strength value through successive calls, as each call builds on the value the last one left.
 */
#include "postproc/logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace qumo::postproc {
namespace {

TEST(Logo, BothWaysBlendItAtItsPlace) {
    const struct {
        int width, height;
        const LogoBitmap* bitmap;
        int x, y;
    } cases[] = {
        {352, 288, &smallLogoBitmap, 288, 256},
        {720, 576, &largeLogoBitmap, 624, 528},
        {80, 32, &smallLogoBitmap, 16, 0},
        {368, 32, &largeLogoBitmap, 272, 0},
        {64, 288, nullptr, 0, 0},
        {352, 16, nullptr, 0, 0},
    };
    for (const auto& [width, height, bitmap, x, y] : cases) {
        std::vector<uint8_t> whole(width * height);
        for (size_t i = 0; i < whole.size(); ++i) whole[i] = i % 251;
        std::vector<uint8_t> tiled = whole;
        std::vector<uint8_t> expected = whole;
        for (int i = 0; bitmap != nullptr && i < bitmap->width * bitmap->height; ++i) {
            uint8_t& sample = expected[(y + i / bitmap->width) * width + x + i % bitmap->width];
            // At strength 150 a bitmap sample of 255 adds 150, and the sum stops at 255.
            sample = std::min(255, sample + bitmap->samples[i] * 150 / 255);
        }
        // Has to come before blendLogoArea changes `whole` in place.
        EXPECT_EQ(expected != whole, bitmap != nullptr);

        LogoRect rect;
        placeLogo(rect, width, height);
        blendLogoArea(blendLogoRect_generic, rect, whole.data(), width, 150);
        for (int row = 0; row < height; row += 16) {
            for (int column = 0; column < width; column += 16) {
                // Called for macroblocks outside the logo too, which must stay unchanged.
                blendLogoMb(blendLogo16x16_generic, rect, &tiled[row * width + column], width, column, row, 150);
            }
        }
        EXPECT_TRUE(whole == expected) << width << "x" << height;
        EXPECT_TRUE(tiled == expected) << width << "x" << height;
    }
}

TEST(Logo, FadesInHoldsAndFadesOut) {
    // The strength is frame - 25 up to 174, pauses for one frame at 149 and holds 150 from 176 to
    // 275. The fall mirrors this, with a pause at 1.
    const std::map<int, int> expected = {{0, 0},     {25, 0},    {26, 1},    {100, 75}, {174, 149}, {175, 149},
                                         {176, 150}, {275, 150}, {276, 149}, {424, 1},  {425, 1},   {426, 0}};
    std::map<int, int> actual;
    int alpha = kInitialLogoAlpha;
    for (int frame = 0; frame <= 426; ++frame) {
        updateLogoFade(frame, alpha);
        if (expected.contains(frame)) actual[frame] = alpha;
    }
    EXPECT_EQ(actual, expected);
}

TEST(Logo, TheStrengthStaysInRangeWhenTheFrameNumberStalls) {
    int alpha = 0;
    for (int i = 0; i < 300; ++i) updateLogoFade(30, alpha);
    EXPECT_EQ(alpha, 150);
    for (int i = 0; i < 300; ++i) updateLogoFade(300, alpha);
    EXPECT_EQ(alpha, 0);
}

}  // namespace
}  // namespace qumo::postproc
