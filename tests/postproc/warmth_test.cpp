#include "postproc/warmth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/random.h"

namespace qumo::postproc {
namespace {

// A generator's seed and then its values: b[n + 32] = b[n] ^ b[n + 1] ^ b[n + 2] ^ b[n + 22].
std::vector<uint8_t> sequence(int generator, int level) {
    std::vector<uint8_t> b;
    for (const uint8_t seed : warmthSeedTable[generator]) b.push_back(seed % (1 << level));
    for (size_t n = 0; n < 256; ++n) b.push_back(b[n] ^ b[n + 1] ^ b[n + 2] ^ b[n + 22]);
    return b;
}

// Two pictures of 2x2 blocks. In raster order of the blocks, each row of a block takes the next value of every
// generator; the 16 values before the first block serve as its left neighbours.
TEST(Warmth, PortableGrainFollowsTheGeneratorsAcrossPictures) {
    test::Random random;
    for (int level = 1; level <= kMaxWarmthLevel; ++level) {
        std::vector<std::vector<uint8_t>> noise;
        for (int generator = 0; generator < 16; ++generator) noise.push_back(sequence(generator, level));
        std::vector<uint8_t> actual(32 * 64);
        for (uint8_t& sample : actual) sample = random.oneIn(4) ? 255 * random.between(0, 1) : random.between(0, 255);

        std::vector<uint8_t> expected = actual;
        const auto index = [](int x, int y) { return 32 + 16 + 16 * (y / 16 * 2 + x / 16) + y % 16; };
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int left = x % 16 > 0 ? noise[x % 16 - 1][index(x, y)] : noise[15][index(x, y) - 16];
                const int above = y > 0 ? static_cast<int8_t>(noise[x % 16][index(x, y - 1)]) : 0;
                const int own = static_cast<int8_t>(noise[x % 16][index(x, y)]);
                uint8_t& sample = expected[32 * y + x];
                sample = std::clamp(std::min(255, sample + (above + left) / 2) - own, 0, 255);
            }
        }

        WarmthState state;
        warmthInit_generic(state, kMaxWarmthLevel - level);
        warmthReset(state, 32, 16, 16);
        warmthPlane_generic(state, actual.data(), 2, 2);
        warmthPlane_generic(state, &actual[32 * 32], 2, 2);
        EXPECT_TRUE(actual == expected) << "level " << level;
    }
}

// The kernel catalogue checks what the vector kernels make of the lanes.
TEST(Warmth, LanesStartOneBlockIntoTheGenerators) {
    for (const int warmUp : {0, 16}) {
        WarmthState state;
        if (warmUp != 0) warmthReset(state, 32, 16, warmUp);
        warmthInit_mmx(state, 3);
        for (int lane = 0; lane < 32; ++lane) {
            const std::vector<uint8_t> values = sequence(lane < 16 ? lane : (lane - 1) % 16, 5);
            for (int k = 0; k < 32; ++k) {
                ASSERT_EQ(state.laneTable[k][lane], values[k + (lane == 16 ? 0 : warmUp)]) << "lane " << lane;
            }
        }
    }
}

}  // namespace
}  // namespace qumo::postproc
