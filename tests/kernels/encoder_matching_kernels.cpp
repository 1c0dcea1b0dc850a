/*
 * Checks the encoder's block-matching kernels, which sum absolute or squared differences between a
 * block and its prediction. The formulas rest on one slow loop, distance, apart from the weighted
 * sum, and differ in the prediction they pass to it. Most kernels go through familyOf, which holds
 * the portable kernel against the formula and the vector kernels against the portable one; those
 * without that split are held against a formula directly. Scenarios draw blocks first and return a
 * closure that only calls the kernel.
 */
#include "kernels/encoder_input.h"

namespace qumo::test {
namespace {

using namespace encoder;

// This and squared share one plain signature, so that either can be a template argument of
// halfSampleMetrics and a function pointer in distance.
int absolute(int difference) { return std::abs(difference); }
int squared(int difference) { return difference * difference; }

template <class Prediction>
uint32_t distance(Pixels cur, int stride, int width, int height, Prediction prediction, int (*term)(int) = absolute) {
    uint32_t sum = 0;
    // One index walks the block row by row: at width 16, i = 35 is column 3 of row 2. With a
    // height of 0 or -1 the loop does not run, so the null blocks that randomRows returns for such
    // heights are never read and the sum is 0.
    for (int i = 0; i < width * height; ++i) {
        sum += term(cur[i / width * stride + i % width] - prediction(i % width, i / width));
    }
    return sum;
}

uint32_t plainSad(Pixels cur, int curStride, Pixels ref, int refStride, int w, int h) {
    return distance(cur, curStride, w, h, [=](int x, int y) { return ref[y * refStride + x]; });
}

// `r` is the rounding: samples 3 and 4 average to 4 with r = 0 and to 3 with r = 1.
uint32_t plainAverageSad(Pixels cur, int curStride, Pixels a, int aStride, Pixels b, int bStride, int w, int h, int r) {
    return distance(cur, curStride, w, h,
                    [=](int x, int y) { return (a[y * aStride + x] + b[y * bStride + x] + 1 - r) / 2; });
}

template <int W, int H, class Function>
void sads(Kernel<Function> portable, Members<Function> members) {
    // The generic lambda takes its parameter types from the kernel's own function type, and
    // appends the size that the kernel has fixed in its name.
    Function* formula = [](auto... blocks) { return plainSad(blocks..., W, H); };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        // Each block draws its own alignment and stride, which past trial 0 may be negative, so a
        // kernel cannot rely on the two agreeing.
        const Rows cur = randomRows(trial, W, H), ref = randomRows(trial, W, H);
        return [=] { return kernel(cur.origin, cur.stride, ref.origin, ref.stride); };
    });
}

template <int W, int H, class Function>
void biSads(Kernel<Function> portable, Members<Function> members) {
    // The kernels for two references round halves up, hence the fixed 0.
    Function* formula = [](auto... blocks) { return plainAverageSad(blocks..., W, H, 0); };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        const Rows cur = randomRows(trial, W, H), a = randomRows(trial, W, H), b = randomRows(trial, W, H);
        return [=] { return kernel(cur.origin, cur.stride, a.origin, a.stride, b.origin, b.stride); };
    });
}

template <int W, int R, class Function>
void averageSads(Kernel<Function> portable, Members<Function> members) {
    // These kernels take both pointers before both strides, so the arguments have to be reordered
    // for plainAverageSad.
    Function* formula = [](Pixels cur, int curStride, Pixels a, Pixels b, int aStride, int bStride, int h) {
        return plainAverageSad(cur, curStride, a, aStride, b, bStride, W, h, R);
    };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        // Heights of 0 and -1 are drawn on purpose: the kernel must return 0 there without
        // touching its null pointers.
        const int h = usually(trial, W, -1, 32);
        const Rows cur = randomRows(trial, W, h), a = randomRows(trial, W, h), b = randomRows(trial, W, h);
        return [=] { return kernel(cur.origin, cur.stride, a.origin, b.origin, a.stride, b.stride, h); };
    });
}

template <int R, class Function>
void average4Sads(Kernel<Function> portable, Members<Function> members) {
    Function* formula = [](Pixels cur, int stride, Pixels a, Pixels b, Pixels c, Pixels d, int as, int bs, int cs,
                           int ds, int h) {
        return distance(cur, stride, 16, h, [=](int x, int y) {
            // The four samples are summed before the one rounding, since averaging pairs first
            // would round twice. Samples 1, 1, 2 and 2 give 8 / 4 = 2 with R = 0, and 7 / 4 = 1
            // with R = 1.
            return (a[y * as + x] + b[y * bs + x] + c[y * cs + x] + d[y * ds + x] + 2 - R) / 4;
        });
    };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        const int h = usually(trial, 16, -1, 40);
        const auto rows = [&] { return randomRows(trial, 16, h); };
        // Declarators are evaluated from left to right, so reference and member draw the five
        // blocks in the same order and see the same samples.
        const Rows cur = rows(), a = rows(), b = rows(), c = rows(), d = rows();
        return [=] {
            return kernel(cur.origin, cur.stride, a.origin, b.origin, c.origin, d.origin, a.stride, b.stride, c.stride,
                          d.stride, h);
        };
    });
}

template <int (*Term)(int), int W, int H, int R, class Function>
void halfSampleMetrics(Kernel<Function> portable, Members<Function> members) {
    Function* formula = [](Pixels cur, int curStride, Pixels ref, int stride, int dx, int dy) {
        // halfSample reads the same sample more than once where dx or dy is 0, so this one formula
        // serves whole, horizontal, vertical and diagonal positions. At dx = dy = 0 it returns the
        // sample itself for either R.
        return distance(
            cur, curStride, W, H, [=](int x, int y) { return halfSample(ref + y * stride + x, stride, dx, dy, R); },
            Term);
    };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        // Must come before the blocks are drawn, since pixels and every look at the flag it sets.
        // randomHalfStep makes two calls of every(0, 1), so the 4 positions meet the 4 patterns in
        // trials 1 to 16.
        trial.useFixedInputs();
        const Rows cur = randomRows(trial, W, H);
        // The reference block has W + dx by H + dy samples: 17 columns for a 16-wide block at dx =
        // 1, but 16 at dx = 0. A kernel that reads the extra column or row when it has no use for
        // it runs past the array.
        const HalfStep step = randomHalfStep(trial, W, H);
        return [=] { return kernel(cur.origin, cur.stride, step.ref.origin, step.ref.stride, step.dx, step.dy); };
    });
}

KERNEL_FAMILIES(encoderPartitionSads) {
    sads<16, 16>(KERNEL(sad16x16_generic),
                 {KERNEL(sad16x16_mmx), KERNEL(sad16x16_sse), KERNEL(sad16x16_sse2), KERNEL(meSad16x16_mmx),
                  KERNEL(meSad16x16_sse), KERNEL(meSad16x16_sse2), KERNEL(sad16x16Loop_sse2)});
    sads<16, 8>(KERNEL(sad16x8_generic), {KERNEL(sad16x8_sse2)});
    sads<8, 16>(KERNEL(sad8x16_generic), {KERNEL(sad8x16_sse), KERNEL(sad8x16_sse2)});
    // meSad8x8_generic is a second portable kernel, so it is listed as a member and held against
    // the first.
    sads<8, 8>(KERNEL(sad8x8_generic), {KERNEL(sad8x8_sse), KERNEL(sad8x8_sse2), KERNEL(meSad8x8_generic),
                                        KERNEL(meSad8x8_mmx), KERNEL(meSad8x8_sse), KERNEL(sad8x8Loop_sse)});
    sads<8, 4>(KERNEL(sad8x4_generic), {KERNEL(sad8x4_sse), KERNEL(sad8x4_sse2)});
    // With no members, the portable kernel is still held against the formula.
    sads<4, 8>(KERNEL(sad4x8_generic), {});
    sads<4, 4>(KERNEL(sad4x4_generic), {});
    biSads<16, 16>(KERNEL(sadBi16x16_generic), {KERNEL(sadBi16x16_sse2)});
    biSads<16, 8>(KERNEL(sadBi16x8_generic), {KERNEL(sadBi16x8_sse2)});
    biSads<8, 16>(KERNEL(sadBi8x16_generic), {KERNEL(sadBi8x16_sse2)});
    biSads<8, 8>(KERNEL(sadBi8x8_generic), {KERNEL(sadBi8x8_sse2)});
    biSads<8, 4>(KERNEL(sadBi8x4_generic), {KERNEL(sadBi8x4_sse2)});
    biSads<4, 8>(KERNEL(sadBi4x8_generic), {});
    biSads<4, 4>(KERNEL(sadBi4x4_generic), {});
}

KERNEL_FAMILIES(encoderAverageSads) {
    // The second argument is the rounding and has to agree with the r0 or r1 in the kernel's name.
    // A mismatch would show only where a sum falls on a half.
    averageSads<16, 0>(KERNEL(sadAvg16xH_r0_generic), {KERNEL(sadAvg16xH_r0_sse), KERNEL(sadAvg16xH_r0_sse2)});
    averageSads<8, 0>(KERNEL(sadAvg8xH_r0_generic), {KERNEL(sadAvg8xH_r0_sse)});
    average4Sads<0>(KERNEL(sadAvg4_16xH_r0_generic), {KERNEL(sadAvg4_16xH_r0_sse)});
    averageSads<16, 1>(KERNEL(sadAvg16xH_r1_generic), {KERNEL(sadAvg16xH_r1_sse), KERNEL(sadAvg16xH_r1_sse2)});
    averageSads<8, 1>(KERNEL(sadAvg8xH_r1_generic), {KERNEL(sadAvg8xH_r1_sse)});
    average4Sads<1>(KERNEL(sadAvg4_16xH_r1_generic), {KERNEL(sadAvg4_16xH_r1_sse)});
}

KERNEL_FAMILIES(encoderHalfSampleMetrics) {
    halfSampleMetrics<absolute, 8, 8, 0>(KERNEL(sadHpel8x8_r0_generic), {KERNEL(sadHpel8x8_r0_sse2)});
    halfSampleMetrics<absolute, 8, 8, 1>(KERNEL(sadHpel8x8_r1_generic), {KERNEL(sadHpel8x8_r1_sse2)});
    halfSampleMetrics<absolute, 16, 16, 0>(
        KERNEL(sadHpel16x16_r0_generic),
        {KERNEL(sadHpel16x16_r0_sse), KERNEL(sadHpel16x16_r0_sse2), KERNEL(sadHpel16x16_r0_sse3)});
    halfSampleMetrics<absolute, 16, 16, 1>(
        KERNEL(sadHpel16x16_r1_generic),
        {KERNEL(sadHpel16x16_r1_sse), KERNEL(sadHpel16x16_r1_sse2), KERNEL(sadHpel16x16_r1_sse3)});
    halfSampleMetrics<absolute, 16, 8, 0>(KERNEL(sadHpel16x8_r0_generic), {KERNEL(sadHpel16x8_r0_sse)});
    halfSampleMetrics<absolute, 16, 8, 1>(KERNEL(sadHpel16x8_r1_generic), {KERNEL(sadHpel16x8_r1_sse)});
    // The squared kernels use the same scenario and prediction, and only the term changes. The
    // largest sum, 256 * 255 * 255 = 16646400, fits easily in 32 bits.
    halfSampleMetrics<squared, 16, 16, 0>(KERNEL(ssdHpel16x16_r0_generic), {KERNEL(ssdHpel16x16_r0_sse2)});
    halfSampleMetrics<squared, 16, 16, 1>(KERNEL(ssdHpel16x16_r1_generic), {KERNEL(ssdHpel16x16_r1_sse2)});
    halfSampleMetrics<squared, 16, 8, 0>(KERNEL(ssdHpel16x8_r0_generic), {});
    halfSampleMetrics<squared, 16, 8, 1>(KERNEL(ssdHpel16x8_r1_generic), {});
    halfSampleMetrics<squared, 8, 8, 0>(KERNEL(ssdHpel8x8_r0_generic), {});
    halfSampleMetrics<squared, 8, 8, 1>(KERNEL(ssdHpel8x8_r1_generic), {});
}

// The samples lie one to a 32-bit element, 96 elements from row to row, and only the low byte of
// an element counts. The sum is kept modulo 65536, which matters for tall blocks: 16 by 40 samples
// can reach 163200, which becomes 32128.
uint32_t plainDwordSad(Pixels cur, int stride, const uint32_t* samples, int h) {
    return distance(cur, stride, 16, h, [=](int x, int y) { return static_cast<uint8_t>(samples[96 * y + x]); }) %
           65536;
}

KERNEL_FAMILIES(encoderSadsOfAnySize) {
    // Declared with the kernel's pointer type because familyOf deduces Function from a pointer,
    // which it cannot do from a lambda.
    const SadRows formula = [](Pixels cur, int curStride, Pixels ref, int refStride, int h) {
        return plainSad(cur, curStride, ref, refStride, 16, h);
    };
    familyOf(formula, KERNEL(meSad16xH_generic), {KERNEL(meSad16xH_mmx), KERNEL(meSad16xH_sse), KERNEL(meSad16xH_sse2)},
             [](auto kernel, Trial& trial) {
                 const int h = usually(trial, 16, -1, 16);
                 const Rows cur = randomRows(trial, 16, h), ref = randomRows(trial, 16, h);
                 return [=] { return kernel(cur.origin, cur.stride, ref.origin, ref.stride, h); };
             });
    family(model(plainSad), {KERNEL(sadBlockWxH)}, [](auto kernel, Trial& trial) {
        // The width starts at 1 because randomRows gives up on a low height only, not on a low
        // width.
        const int w = usually(trial, 16, 1, 20), h = usually(trial, 16, -1, 20);
        const Rows cur = randomRows(trial, w, h), ref = randomRows(trial, w, h);
        return [=] { return kernel(cur.origin, cur.stride, ref.origin, ref.stride, w, h); };
    });
    // A generic lambda has no single signature for model to deduce, so it is first converted to
    // the kernel's own type. The trailing 0 selects rounding up.
    decltype(&sadBiBlockWxH) biFormula = [](auto... arguments) { return plainAverageSad(arguments..., 0); };
    family(model(biFormula), {KERNEL(sadBiBlockWxH)}, [](auto kernel, Trial& trial) {
        const int w = usually(trial, 16, 1, 20), h = usually(trial, 16, -1, 20);
        const Rows cur = randomRows(trial, w, h), a = randomRows(trial, w, h), b = randomRows(trial, w, h);
        return [=] { return kernel(cur.origin, cur.stride, a.origin, a.stride, b.origin, b.stride, w, h); };
    });
    family(model(plainDwordSad), {KERNEL(sad16xNDword_sse)}, [](auto kernel, Trial& trial) {
        // The height starts at 1 here, as the count below would turn negative at 0 and become huge
        // as a size_t.
        const int h = usually(trial, 16, 1, 40);
        const Rows cur = randomRows(trial, 16, h);
        // Values from the whole 32-bit range fill the three upper bytes as well, so a kernel that
        // lets them into its sum is caught. The array stops at the last sample used: 96 * 15 + 16
        // = 1456 elements for 16 rows.
        const uint32_t* samples = trial.values<uint32_t>(96 * (h - 1) + 16, INT32_MIN, INT32_MAX);
        return [=] { return kernel(cur.origin, cur.stride, samples, h); };
    });
}

// Both pointers come before both strides, in the order of the kernels that it is compared with.
uint32_t plainSsd(Pixels a, Pixels b, int aStride, int bStride) {
    return distance(
        a, aStride, 8, 8, [=](int x, int y) { return b[y * bStride + x]; }, squared);
}

uint32_t plainWeightedSsd(Pixels a, Pixels b, int aStride, int bStride, Pixels weights) {
    uint32_t sum = 32;
    // Starting from 32, half of 64, makes the final shift round to nearest: a weighted sum of 95
    // gives 1 and one of 96 gives 2. At most 64 * 255 * 255 * 255 = 1061208000 is added, so 32
    // bits are enough.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) sum += weights[y * bStride + x] * squared(a[y * aStride + x] - b[y * bStride + x]);
    }
    return sum >> 6;
}

KERNEL_FAMILIES(encoderPixelSsds) {
    familyOf(plainSsd, KERNEL(ssdPix8x8_generic), {KERNEL(ssdPix8x8_mmx)}, [](auto kernel, Trial& trial) {
        const Rows a = randomRows(trial, 8, 8), b = randomRows(trial, 8, 8);
        return [=] { return kernel(a.origin, b.origin, a.stride, b.stride); };
    });
    family(model(plainWeightedSsd), {KERNEL(ssdWeighted8x8_generic)}, [](auto kernel, Trial& trial) {
        // The kernel gets no stride for the weights and steps through them with that of `b`. They
        // are therefore drawn with b.stride, sign included, or a bottom-up `b` would send the
        // reads outside their array.
        const Rows a = randomRows(trial, 8, 8), b = randomRows(trial, 8, 8),
                   weights = randomRows(trial, 8, 8, b.stride);
        return [=] { return kernel(a.origin, b.origin, a.stride, b.stride, weights.origin); };
    });
}

}  // namespace
}  // namespace qumo::test
