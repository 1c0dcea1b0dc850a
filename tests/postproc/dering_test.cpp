// The portable algorithm. The kernel catalogue holds the other against its formula.

#include "postproc/dering.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "support/random.h"

namespace qumo::postproc {
namespace {

// Checks the portable deringing functions on one block with a margin of two samples, 2 + 8 + 2 =
// 12 a side. The fixture fills the area with mild noise, and filters() plants an activity, runs
// the filter on a copy and reports whether a sample changed. The tests cover the activity measure,
// the thresholded average, and the strength that a block gains, inherits along its motion and
// loses again.
constexpr int kStride = 12;
using Area = std::array<uint8_t, kStride * kStride>;  // a block with its surroundings

class Dering : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(allocDeringGrids(grids, 48, 48));
        test::Random random;
        for (uint8_t& sample : area) sample = random.between(100, 112);
    }

    // Whether block (2, 2) is filtered when it has this activity.
    bool filters(uint32_t activity) {
        // A fresh copy keeps calls from building on each other's samples; the grids do carry over
        // from call to call.
        Area copy = area;
        block.samples = &copy[2 * kStride + 2];
        grids.activity[block.plane](2, 2) = activity;
        deringBlock8x8_generic(grids, block);
        result = copy;
        return copy != area;
    }

    DeringGrids grids;
    Area area{};
    Area result{};
    DeringBlock block = {nullptr, kStride, kPlaneY, 2, 2, 7};
};

TEST_F(Dering, ActivityIsTheDistanceFromTheRoundedMean) {
    area.fill(10);
    block.samples = &area[2 * kStride + 2];
    block.plane = kPlaneV;
    // A peak of 41 gives (630 + 41 + 32) / 64 = 10, so only the peak counts, with 31. A peak of 42
    // lifts the mean to 11, and the other 63 samples add 1 each.
    for (const auto& [peak, activity] : {std::pair{41, 31U}, {42, 63U + 31U}}) {
        block.samples[7 * kStride + 7] = peak;
        storeBlockActivity_generic(grids, block);
        EXPECT_EQ(grids.activity[kPlaneV](2, 2), activity);
    }
}

TEST_F(Dering, AveragesTheNeighboursWithinTheThresholds) {
    const int cases[][3] = {{1, 1, 2}, {2, 3, 4}, {3, 5, 6}, {4, 6, 7}, {5, 6, 8}, {6, 7, 9}, {31, 7, 9}};
    const int weights[5][5] = {{0, 1, 1, 1, 0}, {1, 2, 2, 2, 1}, {1, 2, 4, 2, 1}, {1, 2, 2, 2, 1}, {0, 1, 1, 1, 0}};
    for (const auto& [qp, inner, outer] : cases) {
        Area expected = area;
        for (int i = 0; i < 64; ++i) {
            const int at = (2 + i / 8) * kStride + 2 + i % 8;
            int sum = 16;
            for (int k = 0; k < 25; ++k) {
                const int weight = weights[k / 5][k % 5];
                const int other = area[at + (k / 5 - 2) * kStride + k % 5 - 2];
                // A neighbour beyond its threshold is replaced by the centre sample, so the
                // weights still add up to 32.
                sum += weight * (std::abs(other - area[at]) <= (weight == 1 ? outer : inner) ? other : area[at]);
            }
            expected[at] = sum / 32;
        }
        block.qp = qp;
        filters(320);
        EXPECT_EQ(result, expected) << "qp " << qp;
    }
}

TEST_F(Dering, BusyBlocksAreFilteredAndGainStrength) {
    EXPECT_FALSE(filters(319));
    EXPECT_TRUE(filters(640));
    // 640 / 32 = 20.
    EXPECT_EQ(grids.strength(2, 2), 20);
    EXPECT_TRUE(filters(8192));
    EXPECT_EQ(grids.strength(2, 2), 0) << "256 in a byte";

    block.plane = kPlaneU;
    grids.previousStrength.fill(9);
    EXPECT_FALSE(filters(319));
    EXPECT_TRUE(filters(320));
    // The luma call above left 0 here, so this shows that chroma stores no strength.
    EXPECT_EQ(grids.strength(2, 2), 0);
}

TEST_F(Dering, StrengthFollowsTheMotionAndDecays) {
    grids.previousStrength(2, 2) = 20;
    grids.previousStrength(3, 2) = 1;
    grids.previousStrength(2, 1) = 7;
    grids.previousStrength(0, 3) = 50;  // where a vector beyond the right edge would wrap to
    const struct {
        int x, y;
        bool isIntra;
        // The results fit a shift of (vector + 8) / 16 blocks, truncated towards zero: 7 and -23
        // stay, 8 moves one block right and -24 one up. The strength found there then drops by 1.
        int strength;
    } cases[] = {{7, -8, false, 19}, {-23, 0, false, 19}, {8, 0, false, 0},     {0, -24, false, 6},
                 {0, 0, true, 0},    {64, 0, false, 0},   {0, -32768, false, 0}};
    for (const auto& [x, y, isIntra, strength] : cases) {
        block.motionX = x;
        block.motionY = y;
        block.isIntra = isIntra;
        EXPECT_EQ(filters(0), strength > 0) << x << ", " << y;
        EXPECT_EQ(grids.strength(2, 2), strength) << x << ", " << y;
    }
}

}  // namespace
}  // namespace qumo::postproc
