/*
 * Checks the encoder's prediction, residual, interlace and global-motion kernels against plain
 * per-sample formulas or, where none is written here, against the portable kernel. Each family
 * joins such a reference, the kernels held against it and a scenario. The scenario draws its
 * buffers and numbers from the Trial, then returns a closure that makes the call, so every draw is
 * done before the kernel starts. The residual formulas and buffers share one layout, set by
 * residualIndex, so a change there affects both what is written and how much room is drawn.
 */
#include "kernels/encoder_input.h"

namespace qumo::test {
namespace {

using namespace encoder;

// Covers kernels that write 16 columns of half samples. With Dx of 1 the output pitch is 17, so
// the formula leaves one byte untouched after each row; with Dy of 1 it writes 17 rows instead of
// 16.
template <int Dx, int Dy, int R, class Function>
void planes(Kernel<Function> portable, Members<Function> members) {
    // Being static, these need no capture in the lambda below, and a lambda with captures would
    // not convert to a function pointer.
    static constexpr int kPitch = 16 + Dx, kRows = 16 + Dy;
    Function* formula = [](Pixels src, int stride, uint8_t* dst) {
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < 16; ++x) dst[y * kPitch + x] = halfSample(src + y * stride + x, stride, Dx, Dy, R);
        }
    };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        trial.useFixedInputs();
        // The source is Dx wider and Dy taller than the output: for the diagonal step, 18 rows of
        // 17 samples feed 17 rows of 16.
        const Rows src = randomRows(trial, 16 + Dx, kRows + Dy), dst = randomRows(trial, 16, kRows, kPitch);
        return [=] { kernel(src.origin, src.stride, dst.origin); };
    });
}

// Residuals lie in 8x8 blocks of 64 values, left block first, so in a 16x8 area x = 9, y = 2 lands
// at 64 + 16 + 1 = 81. At any other height the rows start 16 values apart, which leaves gaps of 8.
// Width 16 therefore needs height 8: otherwise row 4 of the left half and row 0 of the right half
// would both start at 64.
int residualIndex(int x, int y, int height) { return x / 8 * 64 + y * (height == 8 ? 8 : 16) + x % 8; }

int16_t* residuals(Trial& trial, int width, int height) {
    // The last sample has the highest index, so it sets the size: 128 values for 16x8, 56 for 8x4.
    // The buffer starts out filled rather than zeroed, so a value left unwritten does not pass for
    // a residual of 0.
    return trial.values<int16_t>(residualIndex(width - 1, height - 1, height) + 1, -999, 999, 2);
}

// Calls the prediction exactly once per sample, row by row. Callers rely on that, because some
// predictions also store the sample they return.
template <class Prediction>
void subtract(Pixels cur, int stride, int width, int height, int16_t* out, Prediction prediction) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out[residualIndex(x, y, height)] = cur[y * stride + x] - prediction(x, y);
    }
}

// The half-sample step is a run-time argument here, while size and rounding are template
// arguments. The formula thus captures nothing and fits the kernel's function type.
template <int W, int H, int R, class Function>
void halfSampleResiduals(Kernel<Function> portable, Members<Function> members) {
    Function* formula = [](Pixels ref, int stride, Pixels cur, int curStride, int16_t* out, int dx, int dy) {
        subtract(cur, curStride, W, H, out,
                 [=](int x, int y) { return halfSample(ref + y * stride + x, stride, dx, dy, R); });
    };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        trial.useFixedInputs();
        const HalfStep step = randomHalfStep(trial, W, H);
        const Rows cur = randomRows(trial, W, H);
        int16_t* out = residuals(trial, W, H);
        return [=] { kernel(step.ref.origin, step.ref.stride, cur.origin, cur.stride, out, step.dx, step.dy); };
    });
}

// R lowers the rounding term: the mean of 3 and 4 is (7 + 1) / 2 = 4 with R = 0, but 7 / 2 = 3
// with R = 1.
template <int R, class OfTwo, class OfFour>
void averageResiduals(Kernel<OfTwo> portable, Kernel<OfTwo> member, Kernel<OfFour> ofFour) {
    OfTwo* formula = [](Pixels a, int as, Pixels b, int bs, Pixels cur, int stride, int16_t* out) {
        subtract(cur, stride, 8, 8, out, [=](int x, int y) { return (a[y * as + x] + b[y * bs + x] + 1 - R) / 2; });
    };
    familyOf(formula, portable, {member}, [](auto kernel, Trial& trial) {
        const Rows a = randomRows(trial, 8, 8), b = randomRows(trial, 8, 8), cur = randomRows(trial, 8, 8);
        int16_t* out = residuals(trial, 8, 8);
        return [=] { kernel(a.origin, a.stride, b.origin, b.stride, cur.origin, cur.stride, out); };
    });
    // With four sources, R matters just when the sum leaves a remainder of 2: a sum of 10 gives 12
    // / 4 = 3 or 11 / 4 = 2, while 11 gives 3 either way.
    OfFour* formula4 = [](Pixels a, int as, Pixels b, int bs, Pixels c, int cs, Pixels d, int ds, Pixels cur,
                          int stride, int16_t* out) {
        subtract(cur, stride, 8, 8, out, [=](int x, int y) {
            return (a[y * as + x] + b[y * bs + x] + c[y * cs + x] + d[y * ds + x] + 2 - R) / 4;
        });
    };
    // A single kernel averages four blocks, so the formula itself stands as the reference here.
    family(model(formula4), {ofFour}, [](auto kernel, Trial& trial) {
        const auto rows = [&] { return randomRows(trial, 8, 8); };
        const Rows a = rows(), b = rows(), c = rows(), d = rows(), cur = rows();
        int16_t* out = residuals(trial, 8, 8);
        return [=] {
            kernel(a.origin, a.stride, b.origin, b.stride, c.origin, c.stride, d.origin, d.stride, cur.origin,
                   cur.stride, out);
        };
    });
}

// Only the 8-wide kernels take a height.
template <int W, int R, class Function>
void predictions(Kernel<Function> portable, Members<Function> members) {
    // The trailing pack lets one lambda fit both function types, with or without a height. The
    // fold starts from 0 because it must compile for an empty pack too, even though the 16-wide
    // case then uses 8.
    Function* formula = [](Pixels ref, uint8_t* pred, Pixels cur, int16_t* out, int stride, int curStride, int dx,
                           int dy, auto... h) {
        subtract(cur, curStride, W, W == 8 ? (0 + ... + h) : 8, out, [=](int x, int y) {
            // The residual is taken from the stored byte, so prediction and residual cannot
            // disagree. One stride serves both the reference and the prediction.
            return pred[y * stride + x] = halfSample(ref + y * stride + x, stride, dx, dy, R);
        });
    };
    familyOf(formula, portable, members, [](auto kernel, Trial& trial) {
        trial.useFixedInputs();
        // Heights other than 8 also switch residualIndex to rows 16 values apart, so both layouts
        // are exercised.
        const int h = W == 8 ? usually(trial, 8, 1, 16) : 8;
        const HalfStep step = randomHalfStep(trial, W, h);
        // The kernel receives one stride for both planes, so the prediction must be drawn with the
        // reference's stride.
        const Rows pred = randomRows(trial, W, h, step.ref.stride), cur = randomRows(trial, W, h);
        int16_t* out = residuals(trial, W, h);
        return [=] {
            const auto call = [&](auto... height) {
                kernel(step.ref.origin, pred.origin, cur.origin, out, pred.stride, cur.stride, step.dx, step.dy,
                       height...);
            };
            // Just one of these calls matches the kernel's parameter list; if constexpr discards
            // the other, which would not compile.
            if constexpr (W == 8) call(h);
            if constexpr (W != 8) call();
        };
    });
}

// Copies the reference block into the prediction while subtracting, then returns the sum of
// absolute differences, at most 64 * 255 = 16320.
uint32_t plainCopyDiffSad(Pixels ref, uint8_t* pred, Pixels cur, int16_t* out, int stride, int predStride,
                          int curStride) {
    subtract(cur, curStride, 8, 8, out, [=](int x, int y) { return pred[y * predStride + x] = ref[y * stride + x]; });
    uint32_t sad = 0;
    // A plain run over 64 values works because residualIndex packs an 8x8 block without gaps.
    for (int i = 0; i < 64; ++i) sad += std::abs(out[i]);
    return sad;
}

// The template arguments are the step to the right, the step down and the rounding. They must
// agree with the kernel on the same line, or it is held against the wrong formula.
KERNEL_FAMILIES(encoderPlanes) {
    planes<1, 0, 0>(KERNEL(hpelPlaneH16_r0_generic), {KERNEL(hpelPlaneH16_r0_sse2)});
    planes<1, 0, 1>(KERNEL(hpelPlaneH16_r1_generic), {KERNEL(hpelPlaneH16_r1_sse2)});
    planes<0, 1, 0>(KERNEL(hpelPlaneV16_r0_generic), {KERNEL(hpelPlaneV16_r0_sse2)});
    planes<0, 1, 1>(KERNEL(hpelPlaneV16_r1_generic), {KERNEL(hpelPlaneV16_r1_sse2)});
    planes<1, 1, 0>(KERNEL(hpelPlaneHV16_r0_generic), {KERNEL(hpelPlaneHV16_r0_sse2)});
    planes<1, 1, 1>(KERNEL(hpelPlaneHV16_r1_generic), {KERNEL(hpelPlaneHV16_r1_sse2)});
}

KERNEL_FAMILIES(encoderResiduals) {
    // This kernel covers 16x8 samples, that is two 8x8 blocks of residuals; the 8x8b one below
    // covers a single block.
    halfSampleResiduals<16, 8, 0>(KERNEL(diffHpel8x8_r0_generic), {KERNEL(diffHpel8x8_r0_sse)});
    halfSampleResiduals<8, 8, 0>(KERNEL(diffHpel8x8b_r0_generic), {KERNEL(diffHpel8x8b_r0_sse)});
    // With an empty member list, the portable kernel is the one kernel compared with the formula.
    halfSampleResiduals<8, 4, 0>(KERNEL(diffHpel8x4_r0_generic), {});
    averageResiduals<0>(KERNEL(diffAvg8x8_r0_generic), KERNEL(diffAvg8x8_r0_sse2), KERNEL(diffAvg4_8x8_r0_generic));
    predictions<8, 0>(KERNEL(predictDiff8xH_r0_generic), {KERNEL(predictDiff8xH_r0_sse)});
    predictions<16, 0>(KERNEL(predictDiff16x8_r0_generic), {KERNEL(predictDiff16x8_r0_sse)});
    halfSampleResiduals<16, 8, 1>(KERNEL(diffHpel8x8_r1_generic), {KERNEL(diffHpel8x8_r1_sse)});
    halfSampleResiduals<8, 8, 1>(KERNEL(diffHpel8x8b_r1_generic), {KERNEL(diffHpel8x8b_r1_sse)});
    halfSampleResiduals<8, 4, 1>(KERNEL(diffHpel8x4_r1_generic), {});
    averageResiduals<1>(KERNEL(diffAvg8x8_r1_generic), KERNEL(diffAvg8x8_r1_sse2), KERNEL(diffAvg4_8x8_r1_generic));
    predictions<8, 1>(KERNEL(predictDiff8xH_r1_generic), {KERNEL(predictDiff8xH_r1_sse)});
    predictions<16, 1>(KERNEL(predictDiff16x8_r1_generic), {KERNEL(predictDiff16x8_r1_sse)});
    familyOf(plainCopyDiffSad, KERNEL(copyDiffSad8x8_generic), {KERNEL(copyDiffSad8x8_mmx), KERNEL(copyDiffSad8x8_sse)},
             [](auto kernel, Trial& trial) {
                 const Rows ref = randomRows(trial, 8, 8), pred = randomRows(trial, 8, 8),
                            cur = randomRows(trial, 8, 8);
                 int16_t* out = residuals(trial, 8, 8);
                 return [=] {
                     // The sum of differences is handed back as well, since it is a result just as
                     // the two buffers are.
                     return kernel(ref.origin, pred.origin, cur.origin, out, ref.stride, pred.stride, cur.stride);
                 };
             });
}

// Works on 32 half rows of 8 samples. A half row is replaced by its average with the row below
// when it differs enough from its neighbours; rows from h on are copied. Everything is read from
// the source, so a filtered row does not affect the next one.
template <bool DropsLowBits>
void plainInterlaceFilter(Pixels src, int stride, uint8_t* dst, int threshold, int h) {
    // Halving first loses the low bits: 3 and 5 give 1 + 2 = 3, where the rounded average gives 9
    // / 2 = 4.
    const auto average = [](int a, int b) { return DropsLowBits ? a / 2 + b / 2 : (a + b + 1) / 2; };
    for (int half = 0; half < 32; ++half) {
        // An even half is the left side of a row and an odd one the right: half 5 is row 2,
        // columns 8 to 15.
        Pixels row = src + half / 2 * stride + half % 2 * 8;
        int combing = 0;
        // Measures how far the next row lies from the average of the rows around it. The test
        // against h keeps the loop from reading two rows below a row that is merely copied.
        for (int x = 0; x < 8 && half / 2 < h; ++x)
            combing += std::abs(average(row[x], row[x + 2 * stride]) - row[x + stride]);
        // The sum is never negative, so a negative threshold filters every row above h in the
        // rounding variant, while the variant that drops low bits then keeps them all.
        const bool kept = half / 2 >= h || combing < threshold || (DropsLowBits && threshold < 0);
        for (int x = 0; x < 8; ++x) dst[8 * half + x] = kept ? row[x] : average(row[x], row[x + stride]);
    }
}

KERNEL_FAMILIES(encoderInterlaceFilters) {
    const auto scenario = [](auto kernel, Trial& trial) {
        const int h = usually(trial, 16, 1, 16), threshold = usually(trial, 600, -50, 1200);
        // Row h - 1 looks two rows down, so h + 2 rows are needed, 18 for h = 16. At least 16 are
        // needed in any case, because the rows past h are copied.
        const Rows src = randomRows(trial, 16, std::max(16, h + 2)), dst = randomRows(trial, 16, 16, 16);
        return [=] { kernel(src.origin, src.stride, dst.origin, threshold, h); };
    };
    familyOf(plainInterlaceFilter<false>, KERNEL(interlaceFilter16_generic), {KERNEL(interlaceFilter16_sse)}, scenario);
    // The mmx kernel has an averaging rule and a negative-threshold rule of its own, so it gets a
    // separate model instead of joining the family above.
    family(model(plainInterlaceFilter<true>), {KERNEL(interlaceFilter16_mmx)}, scenario);
}

// Keeps the blocks at 8..15 inside a plane of 48x48, whether as a warp or as a translation.
mpeg4::GmcWarpParams randomWarp(Trial& trial, bool isLuma) {
    const auto upTo = [&](int bound) { return trial.random.between(-bound, bound); };
    const int shift = trial.random.between(5, 10);
    // The largest unit is 16 << 10 = 16384; with an eighth added it is 18432, which still fits the
    // int16_t cast below.
    const int unit = (isLuma ? 16 : 4) << shift;
    const auto coefficient = [&](int base) { return static_cast<int16_t>(base + upTo(unit / 8)); };
    // A luma position keeps its low 16 bits, so the multiple of 65536 must make no difference.
    const auto offset = [&] { return isLuma ? 100 + upTo(40) + 65536 * upTo(2) : (100 + upTo(40)) << shift; };
    // Braces evaluate their elements from left to right, so the draws keep a fixed order. As
    // function arguments they could be drawn in any order.
    return {offset(),
            offset(),
            coefficient(unit),
            coefficient(0),
            coefficient(0),
            coefficient(unit),
            upTo(unit),
            upTo(unit),
            shift,
            trial.random.between(0, 15),
            trial.random.between(0, 15),
            upTo(8),
            upTo(8)};
}

KERNEL_FAMILIES(encoderGlobalMotion) {
    const auto scenario = [](auto kernel, Trial& trial) {
        trial.useFixedInputs();
        const GmcParameterBlock params{randomWarp(trial, true), randomWarp(trial, false)};
        const Rows ref = randomRows(trial, 48, 48), dst = randomRows(trial, 8, 8, 8);
        const int x = trial.random.between(8, 15), y = trial.random.between(8, 15), rc = trial.every(0, 1);
        // 128 is true but has a clear low bit, so a kernel that tests that bit alone would take it
        // for 0.
        const auto isLuma = trial.oneOf<uint8_t>({0, 1, 0, 128});
        // The closure holds its own copy of params, so the pointer stays valid for as long as the
        // closure does.
        return [=] { kernel(&params, ref.origin, dst.origin, x, y, ref.stride, rc, isLuma); };
    };
    family(KERNEL(gmcPredictWarped_generic), {KERNEL(gmcPredictWarped_mmx), KERNEL(gmcPredictWarped_sse)}, scenario);
    family(KERNEL(gmcPredictTranslational_generic),
           {KERNEL(gmcPredictTranslational_mmx), KERNEL(gmcPredictTranslational_sse)}, scenario);
}

// The bound caps the rare large values; the others stay within 300, where sums with samples land
// both inside and outside 0 to 255.
auto blockTransfer(int bound) {
    return [=](auto kernel, Trial& trial) {
        const Rows samples = randomRows(trial, 8, 8);
        int16_t* values = trial.values<int16_t>(64, -1, 1);
        // The drawn -1, 0 or 1 acts as a sign, so zeros stay zeros and both signs occur.
        for (int i = 0; i < 64; ++i) values[i] *= trial.random.between(0, trial.random.oneIn(4) ? bound : 300);
        return [=] { kernel(samples.origin, values, samples.stride); };
    };
}

auto combination(int count, int bound) {
    return [=](auto kernel, Trial& trial) {
        const int limit = trial.random.oneIn(2) ? bound : 300;
        int16_t *a = trial.values<int16_t>(count, -limit, limit), *b = trial.values<int16_t>(count, -limit, limit);
        return [=] { kernel(a, b); };
    };
}

KERNEL_FAMILIES(encoderReconstruction) {
    family(KERNEL(getBlock8x8_generic), {KERNEL(getBlock8x8_mmx)}, blockTransfer(0));
    family(KERNEL(putBlock8x8_generic), {KERNEL(putBlock8x8_mmx)}, blockTransfer(32767));
    // A sample plus a value stays within 16 bits: 255 + 32512 = 32767.
    family(KERNEL(addBlock8x8_generic), {KERNEL(addBlock8x8_mmx)}, blockTransfer(32512));
    // Full-range inputs give sums up to 65534, well past 16 bits, which the subtractions below
    // avoid: 16383 + 16383 = 32766.
    family(KERNEL(addClampCoef4x4_generic), {KERNEL(addClampCoef4x4_mmx)}, combination(16, 32767));
    family(KERNEL(subCoef4x4_generic), {KERNEL(subCoef4x4_mmx)}, combination(16, 16383));
    family(KERNEL(subCoef8x8_generic), {KERNEL(subCoef8x8_mmx), KERNEL(subCoef8x8_sse2)}, combination(64, 16383));
    family(KERNEL(avgCoefBlocks_generic), {KERNEL(avgCoefBlocks_sse)}, [](auto kernel, Trial& trial) {
        // Two values and a rounding 1 still fit 16 bits: 16383 + 16383 + 1 = 32767.
        int16_t *a = trial.values<int16_t>(384, -16384, 16383), *b = trial.values<int16_t>(384, -16384, 16383, 2);
        // The output may be either input, so averaging in place is covered too.
        int16_t* dst = trial.oneOf({a, b, trial.zeros<int16_t>(384)});
        return [=] { kernel(a, b, dst); };
    });
}

}  // namespace
}  // namespace qumo::test
