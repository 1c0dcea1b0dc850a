/*
 * Forms predictions from a reference at full or half-sample positions and subtracts them from the
 * current block, leaving 16-bit differences in 8x8 blocks. The two-block residual kernels and
 * those that also store the prediction at the reference's stride start in a function per rounding
 * control, switch on the half-sample mode, and reach a worker that ends in subtractPrediction. The
 * other kernels are instances of the shared families with SampleBlock. The constants at the end
 * publish them all as function pointers, and no state passes from one call to the next.
 */
#include "encoder_kernels/residual.h"

#include "encoder_kernels/residual_families.h"

namespace qumo::encoder {
namespace {

using enum HalfSampleMode;

// The prediction of a mode under rounding control r, which each average takes off its rounding.
template <HalfSampleMode Mode>
auto predictionOf(const uint8_t* ref, int stride, int r) {
    // The returned lambda holds copies of `at` and `r`, so it may outlive this call, but the
    // samples behind `ref` must stay readable. Horizontal and Diagonal read one column to the
    // right of the block, Vertical and Diagonal one row below it.
    const SampleBlock at{ref, stride};
    return [=](int x, int y) {
        // Samples 10 and 13 give 24 >> 1 = 12 with r = 0, and 23 >> 1 = 11 with r = 1.
        if constexpr (Mode == Horizontal) return (at(x, y) + at(x + 1, y) + 1 - r) >> 1;
        if constexpr (Mode == Vertical) return (at(x, y) + at(x, y + 1) + 1 - r) >> 1;
        // Samples 1, 2, 3 and 4 give 12 >> 2 = 3 with r = 0, and 11 >> 2 = 2 with r = 1.
        if constexpr (Mode == Diagonal) return (at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1) + 2 - r) >> 2;
        if constexpr (Mode == Full) return at(x, y);
    };
}

// The portable two-block residual and combined kernels hand each mode to a worker of its own, which takes the rounding
// control as an argument; the full-sample workers need none.

template <HalfSampleMode Mode>
void diffHpel8x8Worker(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int r) {
    // The width is 16 and the height 8, so `out` receives two whole blocks, 128 values in all.
    subtractPrediction<kMacroblockSize>(SampleBlock{cur, curStride}, predictionOf<Mode>(ref, refStride, r), kBlockSize,
                                        out);
}

// The mode is fixed at compile time while `r` stays an argument, so one body serves both rounding
// controls.
void diffHpel8x8Horizontal(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int r) {
    diffHpel8x8Worker<Horizontal>(ref, refStride, cur, curStride, out, r);
}
void diffHpel8x8Vertical(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int r) {
    diffHpel8x8Worker<Vertical>(ref, refStride, cur, curStride, out, r);
}
void diffHpel8x8Diagonal(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int r) {
    diffHpel8x8Worker<Diagonal>(ref, refStride, cur, curStride, out, r);
}
void diffHpel8x8Full(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out) {
    // The 0 is only a filler, as the Full prediction never reads `r`.
    diffHpel8x8Worker<Full>(ref, refStride, cur, curStride, out, 0);
}

// R is a template argument here so that the function matches DiffHpel, which has no parameter for
// the rounding; it becomes the workers' `r`.
template <RoundingControl R>
void diffHpel8x8ByMode(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int dx,
                       int dy) {
    switch (halfSampleMode(dx, dy)) {
        case Horizontal: return diffHpel8x8Horizontal(ref, refStride, cur, curStride, out, R);
        case Vertical: return diffHpel8x8Vertical(ref, refStride, cur, curStride, out, R);
        case Diagonal: return diffHpel8x8Diagonal(ref, refStride, cur, curStride, out, R);
        default: return diffHpel8x8Full(ref, refStride, cur, curStride, out);
    }
}

// The prediction goes to `pred` at the reference's stride.
template <int Width, HalfSampleMode Mode>
void predictDiffWorker(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                       int curStride, int h, int r) {
    // Wrapping the prediction makes each value go to `pred` at the moment it is taken for the
    // subtraction, so a single pass computes it once and uses it twice. `pred` therefore needs
    // room for rows that lie `refStride` apart.
    const auto stored = storedTo<SampleBlock>(pred, refStride, predictionOf<Mode>(ref, refStride, r));
    subtractPrediction<Width>(SampleBlock{cur, curStride}, stored, h, out);
}

// `h` goes down unchanged to subtractPrediction, where it also selects the row pitch of `out`: 8
// fills a block row after row, while 4 writes rows 0, 2, 4 and 6 and leaves the others as they
// were.
void predictDiff8xHHorizontal(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                              int curStride, int h, int r) {
    predictDiffWorker<kBlockSize, Horizontal>(ref, pred, cur, out, refStride, curStride, h, r);
}
void predictDiff8xHVertical(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                            int curStride, int h, int r) {
    predictDiffWorker<kBlockSize, Vertical>(ref, pred, cur, out, refStride, curStride, h, r);
}
void predictDiff8xHDiagonal(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                            int curStride, int h, int r) {
    predictDiffWorker<kBlockSize, Diagonal>(ref, pred, cur, out, refStride, curStride, h, r);
}
void predictDiff8xHFull(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                        int curStride, int h) {
    predictDiffWorker<kBlockSize, Full>(ref, pred, cur, out, refStride, curStride, h, 0);
}

template <RoundingControl R>
void predictDiff8xHByMode(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                          int curStride, int dx, int dy, int h) {
    // The mode is settled once per call, outside the sample loops. A new mode would need a case of
    // its own here, or it would silently be predicted as full-sample.
    switch (halfSampleMode(dx, dy)) {
        case Horizontal: return predictDiff8xHHorizontal(ref, pred, cur, out, refStride, curStride, h, R);
        case Vertical: return predictDiff8xHVertical(ref, pred, cur, out, refStride, curStride, h, R);
        case Diagonal: return predictDiff8xHDiagonal(ref, pred, cur, out, refStride, curStride, h, R);
        default: return predictDiff8xHFull(ref, pred, cur, out, refStride, curStride, h);
    }
}

// The height is fixed at 8, so these write two complete blocks and never the alternate rows of a
// field.
void predictDiff16x8Horizontal(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                               int curStride, int r) {
    predictDiffWorker<kMacroblockSize, Horizontal>(ref, pred, cur, out, refStride, curStride, kBlockSize, r);
}
void predictDiff16x8Vertical(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                             int curStride, int r) {
    predictDiffWorker<kMacroblockSize, Vertical>(ref, pred, cur, out, refStride, curStride, kBlockSize, r);
}
void predictDiff16x8Diagonal(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                             int curStride, int r) {
    predictDiffWorker<kMacroblockSize, Diagonal>(ref, pred, cur, out, refStride, curStride, kBlockSize, r);
}
void predictDiff16x8Full(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                         int curStride) {
    predictDiffWorker<kMacroblockSize, Full>(ref, pred, cur, out, refStride, curStride, kBlockSize, 0);
}

// Differs from the 8xH switch in covering 16 columns, with the right-hand block starting at out +
// 64.
template <RoundingControl R>
void predictDiff16x8ByMode(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                           int curStride, int dx, int dy) {
    switch (halfSampleMode(dx, dy)) {
        case Horizontal: return predictDiff16x8Horizontal(ref, pred, cur, out, refStride, curStride, R);
        case Vertical: return predictDiff16x8Vertical(ref, pred, cur, out, refStride, curStride, R);
        case Diagonal: return predictDiff16x8Diagonal(ref, pred, cur, out, refStride, curStride, R);
        default: return predictDiff16x8Full(ref, pred, cur, out, refStride, curStride);
    }
}

}  // namespace

// The planes only interpolate: no current block is involved, and the mode is part of the kernel
// instead of coming from dx and dy.
const HpelPlane hpelPlaneH16_r0_generic = halfSamplePlane<SampleBlock, R0, HalfSampleMode::Horizontal>;
const HpelPlane hpelPlaneH16_r1_generic = halfSamplePlane<SampleBlock, R1, HalfSampleMode::Horizontal>;
const HpelPlane hpelPlaneV16_r0_generic = halfSamplePlane<SampleBlock, R0, HalfSampleMode::Vertical>;
const HpelPlane hpelPlaneV16_r1_generic = halfSamplePlane<SampleBlock, R1, HalfSampleMode::Vertical>;
const HpelPlane hpelPlaneHV16_r0_generic = halfSamplePlane<SampleBlock, R0, HalfSampleMode::Diagonal>;
const HpelPlane hpelPlaneHV16_r1_generic = halfSamplePlane<SampleBlock, R1, HalfSampleMode::Diagonal>;

// These two cover 16 columns through the workers above, whereas the 8x8b pair below covers a
// single block through the shared family.
const DiffHpel diffHpel8x8_r0_generic = diffHpel8x8ByMode<R0>;
const DiffHpel diffHpel8x8_r1_generic = diffHpel8x8ByMode<R1>;
const DiffHpel diffHpel8x8b_r0_generic = diffHalfSamples<SampleBlock, 8, 8, R0>;
const DiffHpel diffHpel8x8b_r1_generic = diffHalfSamples<SampleBlock, 8, 8, R1>;
// A height of 4 is not a block's, so the four rows of differences land 16 values apart in `out`.
const DiffHpel diffHpel8x4_r0_generic = diffHalfSamples<SampleBlock, 8, 4, R0>;
const DiffHpel diffHpel8x4_r1_generic = diffHalfSamples<SampleBlock, 8, 4, R1>;
const DiffAvg diffAvg8x8_r0_generic = diffAverage<SampleBlock, R0>;
const DiffAvg diffAvg8x8_r1_generic = diffAverage<SampleBlock, R1>;
const DiffAvg4 diffAvg4_8x8_r0_generic = diffAverage4<SampleBlock, R0>;
const DiffAvg4 diffAvg4_8x8_r1_generic = diffAverage4<SampleBlock, R1>;

const PredictDiffRows predictDiff8xH_r0_generic = predictDiff8xHByMode<R0>;
const PredictDiffRows predictDiff8xH_r1_generic = predictDiff8xHByMode<R1>;
const PredictDiff predictDiff16x8_r0_generic = predictDiff16x8ByMode<R0>;
const PredictDiff predictDiff16x8_r1_generic = predictDiff16x8ByMode<R1>;
// The measure brings its own block type, so SampleSad alone settles how samples are read, compared
// and stored.
const CopyDiffSad copyDiffSad8x8_generic = copyDiffSad<SampleSad>;

}  // namespace qumo::encoder
