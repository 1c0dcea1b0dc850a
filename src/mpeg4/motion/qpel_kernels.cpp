/*
 * Supplies the portable half-sample filters and averages, and chooses a kernel for each
 * quarter-sample slot of the DSP table from the CPU flags. Both filters share one scalar routine
 * and differ only in the step between taps. The averages adapt the half-sample kernels to the
 * pitches and extra rows of the mirrored block.
 */
#include "mpeg4/motion/qpel_kernels.h"

#include "framework/saturate.h"
#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/halfpel_kernels.h"

namespace qumo::mpeg4 {
namespace {

// `first` points at the margin's corner, so three columns are skipped, but no rows: the margin
// rows are averaged too, for the column filter that may follow.
template <auto Average, int Rounding>
void averageWithMirrored(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    Average({first + kQpelMirror, kQpelMirrorPitch}, {second, kQpelPitch}, dst, kQpelPitch, Rounding,
            height + kQpelTaps - 1);
}

// The taps are symmetric, so samples are summed in pairs from the outside in. The weights add up
// to 256, hence the shift by 8. Across a step from four 0s to four 255s the sum is 255 * 128 =
// 32640; adding 128 gives 128, while rounding 1 gives 127. Negative taps can overshoot a byte, so
// the result is clipped.
uint8_t qpelFilterSample(const uint8_t* src, int step, int rounding) {
    const auto pair = [=](int tap) { return src[tap * step] + src[(kQpelTaps - 1 - tap) * step]; };
    return saturateU8((-8 * pair(0) + 24 * pair(1) - 48 * pair(2) + 160 * pair(3) + 128 - rounding) >> 8);
}

}  // namespace

void qpelFilterH8_generic(const uint8_t* src, int rounding, uint8_t* dst) {
    for (int x = 0; x < kBlockSize; ++x) dst[x] = qpelFilterSample(src + x, 1, rounding);
}

void qpelFilterV8_generic(const uint8_t* src, int rounding, int stride, uint8_t* dst) {
    for (int x = 0; x < kBlockSize; ++x) dst[x] = qpelFilterSample(src + x, stride, rounding);
}

void qpelAvg8_r1_generic(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    averageWithMirrored<halfpelAvg2Tap8, 1>(first, second, dst, height);
}

void qpelAvg8_r0_generic(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    averageWithMirrored<halfpelAvg2Tap8, 0>(first, second, dst, height);
}

void qpelAvg16_r1_generic(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    averageWithMirrored<halfpelAvg2Tap16, 1>(first, second, dst, height);
}

void qpelAvg16_r0_generic(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    averageWithMirrored<halfpelAvg2Tap16, 0>(first, second, dst, height);
}

// The order matters: each later block overrides earlier choices, and the generic ones remain where
// no flag applies. The 8-wide averages have no SSE2 version and keep the earlier choice.
void initQpelKernels(DecoderDspTable& table, CpuFlags flags) {
    table.qpelFilterH8 = qpelFilterH8_generic;
    table.qpelFilterV8 = qpelFilterV8_generic;
    table.qpelAvg8_r1 = qpelAvg8_r1_generic;
    table.qpelAvg8_r0 = qpelAvg8_r0_generic;
    table.qpelAvg16_r1 = qpelAvg16_r1_generic;
    table.qpelAvg16_r0 = qpelAvg16_r0_generic;
    if (flags & CPU_MMX) {
        table.qpelFilterH8 = qpelFilterH8_mmx;
        table.qpelFilterV8 = qpelFilterV8_mmx;
        table.qpelAvg8_r1 = qpelAvg8_r1_mmx;
        table.qpelAvg16_r1 = qpelAvg16_r1_mmx;
    }
    if (flags & CPU_SSE) {
        table.qpelAvg8_r0 = qpelAvg8_r0_sse;
        table.qpelAvg16_r0 = qpelAvg16_r0_sse;
    }
    if (flags & CPU_SSE2) {
        table.qpelFilterH8 = qpelFilterH8_sse2;
        table.qpelFilterV8 = qpelFilterV8_sse2;
        table.qpelAvg16_r1 = qpelAvg16_r1_sse2;
        table.qpelAvg16_r0 = qpelAvg16_r0_sse2;
    }
}

}  // namespace qumo::mpeg4
