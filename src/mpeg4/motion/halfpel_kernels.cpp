/*
 * Scalar kernels that serve where no vector version is installed. Two averaging loops do the
 * arithmetic, and the H, V and HV templates only choose which neighbouring samples go into them.
 * QUMO_MC_KERNEL then turns each combination of size and rounding into a function of the common
 * kernel signature. The halfpelAvg functions at the end expose the same loops with a stride for
 * each source and with rounding and row count chosen at run time.
 */
#include "mpeg4/motion/halfpel_kernels.h"

#include <cstring>

namespace qumo::mpeg4 {
namespace {

// Because dst is __restrict, it must not overlap either source.
template <int Width>
void average2(SampleRows a, SampleRows b, uint8_t* __restrict dst, int dstStride, int rounding, int rows) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int sum = a.first[y * a.stride + x] + b.first[y * b.stride + x];
            // Rounding matters only for odd sums: 10 and 11 give 11 with rounding 0 and 10 with
            // rounding 1.
            dst[y * dstStride + x] = static_cast<uint8_t>((sum + 1 - rounding) >> 1);
        }
    }
}

// Sums the four samples before the single shift. Averaging two rounded means instead would round
// more than once and could come out one too high.
template <int Width>
void average4(SampleRows a, SampleRows b, SampleRows c, SampleRows d, uint8_t* __restrict dst, int dstStride,
              int rounding, int rows) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int sum = a.first[y * a.stride + x] + b.first[y * b.stride + x] + c.first[y * c.stride + x] +
                            d.first[y * d.stride + x];
            // The largest sum, 1020, still gives 255, so the cast loses nothing. Samples 1, 1, 2
            // and 2 give 8 >> 2 = 2 with rounding 0 and 7 >> 2 = 1 with rounding 1.
            dst[y * dstStride + x] = static_cast<uint8_t>((sum + 2 - rounding) >> 2);
        }
    }
}

// Source and destination rows must not overlap, as memcpy requires.
template <int Width, int Height>
void copyBlock(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    for (int y = 0; y < Height; ++y) std::memcpy(dst + y * dstStride, src + y * srcStride, Width);
}

// Reads Width + 1 samples of each row, so one column to the right of the block must be readable.
template <int Width, int Height, int Rounding>
void interpolateH(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    average2<Width>({src, srcStride}, {src + 1, srcStride}, dst, dstStride, Rounding, Height);
}

// Reads Height + 1 rows; the last output row averages in the row below the block.
template <int Width, int Height, int Rounding>
void interpolateV(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    average2<Width>({src, srcStride}, {src + srcStride, srcStride}, dst, dstStride, Rounding, Height);
}

// Reads one column and one row beyond the block, 17x17 samples for a 16x16 result.
template <int Width, int Height, int Rounding>
void interpolateHV(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    const uint8_t* below = src + srcStride;
    average4<Width>({src, srcStride}, {src + 1, srcStride}, {below, srcStride}, {below + 1, srcStride}, dst, dstStride,
                    Rounding, Height);
}

}  // namespace

// The macro is variadic because the commas between template arguments would otherwise split them.
// A copy has no rounding, so it appears once per size.
QUMO_MC_KERNEL(copyBlock8x8_generic, copyBlock<8, 8>)
QUMO_MC_KERNEL(interpH8x8_r0_generic, interpolateH<8, 8, 0>)
QUMO_MC_KERNEL(interpV8x8_r0_generic, interpolateV<8, 8, 0>)
QUMO_MC_KERNEL(interpHV8x8_r0_generic, interpolateHV<8, 8, 0>)
QUMO_MC_KERNEL(interpH8x8_r1_generic, interpolateH<8, 8, 1>)
QUMO_MC_KERNEL(interpV8x8_r1_generic, interpolateV<8, 8, 1>)
QUMO_MC_KERNEL(interpHV8x8_r1_generic, interpolateHV<8, 8, 1>)

QUMO_MC_KERNEL(copyBlock16x16_generic, copyBlock<16, 16>)
QUMO_MC_KERNEL(interpH16x16_r0_generic, interpolateH<16, 16, 0>)
QUMO_MC_KERNEL(interpV16x16_r0_generic, interpolateV<16, 16, 0>)
QUMO_MC_KERNEL(interpHV16x16_r0_generic, interpolateHV<16, 16, 0>)
QUMO_MC_KERNEL(interpH16x16_r1_generic, interpolateH<16, 16, 1>)
QUMO_MC_KERNEL(interpV16x16_r1_generic, interpolateV<16, 16, 1>)
QUMO_MC_KERNEL(interpHV16x16_r1_generic, interpolateHV<16, 16, 1>)

QUMO_MC_KERNEL(copyBlock8x4_generic, copyBlock<8, 4>)
QUMO_MC_KERNEL(interpH8x4_r0_generic, interpolateH<8, 4, 0>)
QUMO_MC_KERNEL(interpV8x4_r0_generic, interpolateV<8, 4, 0>)
QUMO_MC_KERNEL(interpHV8x4_r0_generic, interpolateHV<8, 4, 0>)
QUMO_MC_KERNEL(interpH8x4_r1_generic, interpolateH<8, 4, 1>)
QUMO_MC_KERNEL(interpV8x4_r1_generic, interpolateV<8, 4, 1>)
QUMO_MC_KERNEL(interpHV8x4_r1_generic, interpolateHV<8, 4, 1>)

QUMO_MC_KERNEL(copyBlock16x8_generic, copyBlock<16, 8>)
QUMO_MC_KERNEL(interpH16x8_r0_generic, interpolateH<16, 8, 0>)
QUMO_MC_KERNEL(interpV16x8_r0_generic, interpolateV<16, 8, 0>)
QUMO_MC_KERNEL(interpHV16x8_r0_generic, interpolateHV<16, 8, 0>)
QUMO_MC_KERNEL(interpH16x8_r1_generic, interpolateH<16, 8, 1>)
QUMO_MC_KERNEL(interpV16x8_r1_generic, interpolateV<16, 8, 1>)
QUMO_MC_KERNEL(interpHV16x8_r1_generic, interpolateHV<16, 8, 1>)

void halfpelAvg2Tap8(SampleRows a, SampleRows b, uint8_t* dst, int dstStride, int rounding, int rows) {
    average2<8>(a, b, dst, dstStride, rounding, rows);
}

void halfpelAvg2Tap16(SampleRows a, SampleRows b, uint8_t* dst, int dstStride, int rounding, int rows) {
    average2<16>(a, b, dst, dstStride, rounding, rows);
}

void halfpelAvg4Tap8(SampleRows a, SampleRows b, SampleRows c, SampleRows d, uint8_t* dst, int dstStride, int rounding,
                     int rows) {
    average4<8>(a, b, c, d, dst, dstStride, rounding, rows);
}

void halfpelAvg4Tap16(SampleRows a, SampleRows b, SampleRows c, SampleRows d, uint8_t* dst, int dstStride, int rounding,
                      int rows) {
    average4<16>(a, b, c, d, dst, dstStride, rounding, rows);
}

}  // namespace qumo::mpeg4
