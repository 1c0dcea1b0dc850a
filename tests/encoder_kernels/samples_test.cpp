// Worked values of the kernels on samples, and the cases in which members differ from the portable kernels.

#include <set>

#include "encoder_kernels/worked_values.h"
#include "support/mmx_state.h"

namespace qumo::test {
namespace {

using namespace encoder;

// Planes are 32 samples square, so a 16x16 block at the origin can still read one row and one
// column beyond itself for half-sample positions.
constexpr int kStride = 32;

template <class Sample>
std::vector<uint8_t> planeOf(Sample sampleAt) {
    std::vector<uint8_t> plane(kStride * kStride);
    // The result is narrowed to a byte, so a pattern must stay within 0..255 over the whole plane.
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = sampleAt(i % kStride, i / kStride);
    return plane;
}

const auto kBlack = planeOf([](int, int) { return 0; });
const auto kWhite = planeOf([](int, int) { return 255; });

TEST(EncoderMatching, SumsOfManyRows) {
    // Up to 32 rows, the SSE2 member's sum of each eight columns stays within 16 bits.
    const auto plain = [](int rows) {
        // A stride of 0 reads the same row again and again, which allows more rows than the plane
        // has. Each row adds 16 * 255 = 4080.
        return [=](auto kernel) -> int { return kernel(kWhite.data(), 0, kBlack.data(), 0, rows); };
    };
    // Sixteen rows total 65280 and still fit 16 bits; the seventeenth brings 69360, where the MMX
    // and SSE members stay at 65535.
    expectResults(plain(17), KERNEL(meSad16xH_generic), 69360, KERNEL(meSad16xH_mmx), 65535, KERNEL(meSad16xH_sse),
                  65535, KERNEL(meSad16xH_sse2), 69360);
    // At 33 rows each half of the SSE2 member holds 33 * 2040 = 67320, which wraps to 1784; the
    // two halves make 3568.
    expectResults(plain(33), KERNEL(meSad16xH_generic), 134640, KERNEL(meSad16xH_mmx), 65535, KERNEL(meSad16xH_sse),
                  65535, KERNEL(meSad16xH_sse2), 3568);
    const auto averaged = [](auto kernel) -> int {
        return kernel(kBlack.data(), 0, kWhite.data(), kWhite.data(), 0, 0, 33);
    };
    // The average of white and white is white, so the sums match those above. The members eight
    // samples wide have one wrapped half, 1784.
    expectResults(averaged, KERNEL(sadAvg16xH_r0_generic), 134640, KERNEL(sadAvg16xH_r0_sse), 134640,
                  KERNEL(sadAvg16xH_r1_sse), 134640, KERNEL(sadAvg16xH_r0_sse2), 3568, KERNEL(sadAvg16xH_r1_sse2), 3568,
                  KERNEL(sadAvg8xH_r0_sse), 1784, KERNEL(sadAvg8xH_r1_sse), 1784);
}

TEST(EncoderMatching, ModesInsideAndOutsideTheContract) {
    // Rows alternate between 0 and 1, so a vertical average is exactly one half and exposes the
    // rounding, while a horizontal average changes nothing.
    const auto stripes = planeOf([](int, int y) { return y % 2; });
    const auto modes = [&](auto kernel) {
        Values sums;
        // The pairs act through dx + 2 * dy: 0 is full-sample, 1 horizontal, 2 vertical and 3
        // both. The last two pairs give 5 and -1, outside that range.
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}, {-1, 0}}) {
            sums.push_back(kernel(kBlack.data(), kStride, stripes.data(), kStride, dx, dy));
        }
        return sums;
    };
    const Values roundedUp = {128, 128, 256, 256, 128, 128};
    // The full-sample sum is 8 rows of 16 ones, 128, and halves rounded up double it. The r1
    // kernels round halves down to 0. Outside the range the 16x16 kernels fall back to the
    // full-sample sum, but the 8x8 ones split: the portable kernels give 0 and the SSE2 member 64.
    expectResults(modes, KERNEL(sadHpel16x16_r0_generic), roundedUp, KERNEL(sadHpel16x16_r0_sse), roundedUp,
                  KERNEL(sadHpel16x16_r1_generic), Values{128, 128, 0, 0, 128, 128}, KERNEL(sadHpel8x8_r0_generic),
                  Values{32, 32, 64, 64, 0, 0}, KERNEL(ssdHpel8x8_r1_generic), Values{32, 32, 0, 0, 0, 0},
                  KERNEL(sadHpel8x8_r0_sse2), Values{32, 32, 64, 64, 64, 64});

    // Mode 2 is the vertical position, mode 4 the full-sample one.
    const auto firstResiduals = [&](auto kernel) {
        Values values;
        // These pairs give modes 2 and 4. Elements 0 and 8 are the starts of the first two rows:
        // the vertical average makes both -1, while the full-sample position shows the stripes as
        // 0 and -1.
        for (const auto& [dx, dy] : {std::pair{2, 0}, {2, 1}}) {
            int16_t out[128];
            kernel(stripes.data(), kStride, kBlack.data(), kStride, out, dx, dy);
            values.insert(values.end(), {out[0], out[8]});
        }
        return values;
    };
    const Values residuals = {-1, -1, 0, -1};
    expectResults(firstResiduals, KERNEL(diffHpel8x8b_r0_generic), residuals, KERNEL(diffHpel8x8b_r0_sse), residuals,
                  KERNEL(diffHpel8x8_r0_generic), residuals, KERNEL(diffHpel8x8_r0_sse), residuals);
}

TEST(EncoderStatistics, OnlyTheGradientOfTheWholeBlockCrossesItsMiddle) {
    const auto step = planeOf([](int x, int) { return x < 8 ? 0 : 10; });
    // Starting both results at 1 shows that the kernel overwrites them instead of adding to them.
    uint32_t activity = 1, ssd = 1;
    ssdGrad16x16_generic(step.data(), kStride, kBlack.data(), kStride, &activity, &ssd);
    // The only edge lies between the 8x8 quarters, so no gradient is seen. The squared difference
    // is 128 * 10 * 10 = 12800.
    EXPECT_EQ((Values{activity, ssd}), (Values{0, 12800}));

    const auto sums = [&](auto kernel) {
        int32_t difference = 0;
        kernel(kBlack.data(), kStride, step.data(), kStride, &activity, &difference);
        return Values{activity, difference};
    };
    // This kernel crosses the middle: 16 rows with a step of 10 give 160. The plain difference is
    // 128 * 10 = 1280.
    expectResults(sums, KERNEL(diffGrad16x16_sse2), Values{160, 1280});
}

TEST(EncoderStatistics, MaskWeightsFollowTheRangeAroundEachSample) {
    // The block starts at (1, 1), so the neighbours above and to the left are still inside the
    // plane. The dot at (9, 9) lies just outside the block and reaches only its last sample.
    const auto dots = planeOf([](int x, int y) { return x == 1 && y == 1 ? 255 : x == 9 && y == 9 ? 3 : 0; });
    auto table = arrayOf<uint16_t>({7, 0, 0, 30});
    table[255] = 1000;
    std::vector<uint16_t> weights(64), expected(64, 7);
    // The weight is the table entry for maximum minus minimum over the 3x3 neighbourhood. The dot
    // of 255 touches four samples, the dot of 3 selects entry 3, and flat neighbourhoods select
    // entry 0.
    expected[0] = expected[1] = expected[8] = expected[9] = 1000;
    expected[63] = 30;
    maskWeights8x8_generic(&dots[kStride + 1], kStride, table.data(), weights.data());
    EXPECT_EQ(weights, expected);
}

TEST(EncoderInterlace, ThresholdAndDroppedBits) {
    const auto comb = planeOf([](int, int y) { return y % 2 ? 201 : 1; });
    const auto firstSamples = [&](int threshold, int h) {
        return [=, &comb](auto kernel) {
            uint8_t out[256] = {};
            kernel(comb.data(), kStride, out, threshold, h);
            return Values{out[0], out[3 * 16], out[5 * 16]};
        };
    };
    // Rows of 1 and 201 average to 101. The MMX member halves each value first and loses both low
    // bits, 0 + 100 = 100. With h at 4, row 5 is copied unchanged.
    expectResults(firstSamples(1600, 4), KERNEL(interlaceFilter16_generic), Values{101, 101, 201},
                  KERNEL(interlaceFilter16_mmx), Values{100, 201, 201});
    // One more than 1600 already turns the filter off, so the rows come out as they went in.
    expectResults(firstSamples(1601, 16), KERNEL(interlaceFilter16_generic), Values{1, 201, 201});
    expectResults(firstSamples(0, -1), KERNEL(interlaceFilter16_mmx), Values{0, 0, 0});
}

TEST(EncoderGlobalMotion, BothKernelsFollowTheSameTranslation) {
    // Bilinear interpolation keeps a ramp: luma moves by (2 1/2, -1), chroma by (-1, 1/4).
    const auto ramp = planeOf([](int x, int y) { return x + 6 * y; });
    const GmcParameterBlock params{{40, -16, 16, 0, 0, 16, 0, 0, 0, 8, 0, 2, -1},
                                   {-20, 0, 4, 0, 0, 4, 0, 0, 0, 0, 4, -1, 0}};
    // The block starts at (4, 2). For luma the first sample is 6.5 + 6 * 1 = 12.5, which gives 13
    // or, with the rounding flag, 12. For chroma it is 3 + 6 * 2.25 = 16.5. The other two samples
    // lie 7 columns and 7 rows further, adding 7 and 42.
    const auto corners = [&](auto kernel) {
        Values values;
        for (const auto& [rounding, isLuma] : {std::pair{0, 1}, {1, 1}, {0, 0}, {1, 0}}) {
            uint8_t out[64];
            kernel(&params, ramp.data(), out, 4, 2, kStride, rounding, isLuma);
            values.insert(values.end(), {out[0], out[7], out[56]});
        }
        return values;
    };
    const Values expected = {13, 20, 55, 12, 19, 54, 17, 24, 59, 16, 23, 58};
    expectResults(corners, KERNEL(gmcPredictTranslational_generic), expected, KERNEL(gmcPredictWarped_generic),
                  expected);
}

TEST(EncoderKernels, MembersThatPromiseToEmptyTheMmxStateDo) {
    // The names must match the catalogue exactly, since only entries found in this set are
    // checked.
    const std::set<std::string> promising = {
        "sad16x16_mmx",   "sad16x16_sse",        "sad8x16_sse",      "sad8x8_sse",        "sad8x4_sse",
        "ssdCoef16_mmx",  "ssdCoef256_mmx",      "energyCoef16_mmx", "meanAbsDev256_sse", "subCoef4x4_mmx",
        "subCoef8x8_mmx", "addClampCoef4x4_mmx", "packBits_sse"};
    for (const CatalogueEntry& kernel : kernelCatalogue()) {
        if (!promising.contains(kernel.name) || !kernel.runsOn(getCpuFlags())) continue;
        Trial trial(0);
        kernel.setUp(trial)();
        // The test stops at the first failure, because a state left in use would also be seen
        // after the kernels that follow.
        ASSERT_FALSE(mmxStateInUse()) << kernel.name;
    }
}

}  // namespace
}  // namespace qumo::test
