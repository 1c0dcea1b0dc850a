/*
 * Holds two integer inverse transforms against a floating-point one computed straight from the
 * cosine formula. Random blocks may differ from it by one, while blocks with a lone DC value must
 * match exact results, which pins down the rounding.
 */
#include "framework/dct/idct.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "support/random.h"

namespace qumo::test {
namespace {

using Block = std::array<int16_t, 64>;

Block transformed(BlockTransform* kernel, const Block& coefficients) {
    // The kernel works in place, so it gets a copy and the caller's coefficients stay intact for
    // exactSample.
    alignas(16) Block block = coefficients;
    kernel(block.data());
    return block;
}

double exactSample(const Block& coefficients, int x, int y) {
    const auto basis = [](int frequency, int position) {
        return std::cos((2 * position + 1) * frequency * std::numbers::pi / 16) / (frequency == 0 ? std::sqrt(8) : 2);
    };
    double sum = 0;
    for (int i = 0; i < 64; ++i) sum += coefficients[i] * basis(i % 8, x) * basis(i / 8, y);
    return sum;
}

TEST(Idct, StaysWithinOneOfTheExactTransform) {
    Random random;
    for (int trial = 0; trial < 20; ++trial) {
        Block block;
        for (int16_t& coefficient : block) coefficient = static_cast<int16_t>(random.between(-60, 60));
        const Block mpeg4 = transformed(idct8x8_generic, block);
        const Block chenWang = transformed(idctChenWang8x8_generic, block);
        for (int i = 0; i < 64; ++i) {
            ASSERT_NEAR(mpeg4[i], exactSample(block, i % 8, i / 8), 1);
            // The indices are swapped because this transform delivers its block transposed
            // relative to idct8x8_generic.
            ASSERT_NEAR(chenWang[i], exactSample(block, i / 8, i % 8), 1);
        }
    }
}

TEST(Idct, RoundsADcValueAsWorkedByHand) {
    const struct {
        int16_t dc;
        // A DC value contributes an eighth of itself to each sample. 12 gives 1.5, which becomes 2
        // in the outer rows but 1 in rows 3 and 4; 4 gives 0.5, which becomes 1 and 0. The stored
        // pixel is clamped to 0 to 255, so 256 is stored as 255.
        int outerRows, middleRows, chenWang, stored;
    } cases[] = {{0, 0, 0, 0, 0},
                 {8, 1, 1, 1, 1},
                 {-8, -1, -1, -1, 0},
                 {12, 2, 1, 2, 2},
                 {4, 1, 0, 1, 1},
                 {2047, 256, 256, 256, 255},
                 {-2048, -256, -256, -256, 0}};
    for (const auto& c : cases) {
        const Block block = {c.dc};
        uint8_t pixels[64];
        idctPut8x8_generic(block.data(), pixels, 8);
        EXPECT_EQ(pixels[0], c.stored);
        for (int i = 0; i < 64; ++i) {
            const bool middle = i / 8 == 3 || i / 8 == 4;
            ASSERT_EQ(transformed(idct8x8_generic, block)[i], middle ? c.middleRows : c.outerRows) << c.dc;
            ASSERT_EQ(transformed(idctChenWang8x8_generic, block)[i], c.chenWang) << c.dc;
        }
    }
}

}  // namespace
}  // namespace qumo::test
