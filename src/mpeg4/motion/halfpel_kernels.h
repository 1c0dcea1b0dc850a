// Block copies and the bilinear half-sample interpolation of ISO/IEC 14496-2. _r0 and _r1 are the rounding
// control. All members of a family agree.
#pragma once

#include <cstdint>

#include "mpeg4/core/kernel_table.h"

namespace qumo::mpeg4 {

McKernel copyBlock8x8_generic, copyBlock8x8_mmx, copyBlock8x8_sse2;
McKernel interpH8x8_r0_generic, interpH8x8_r0_mmx, interpH8x8_r0_mmxext, interpH8x8_r0_sse2;
McKernel interpV8x8_r0_generic, interpV8x8_r0_mmx, interpV8x8_r0_mmxext, interpV8x8_r0_sse2;
McKernel interpHV8x8_r0_generic, interpHV8x8_r0_mmx, interpHV8x8_r0_sse2;
McKernel interpH8x8_r1_generic, interpH8x8_r1_mmx, interpH8x8_r1_sse2;
McKernel interpV8x8_r1_generic, interpV8x8_r1_mmx, interpV8x8_r1_sse2;
McKernel interpHV8x8_r1_generic, interpHV8x8_r1_mmx, interpHV8x8_r1_sse2;

McKernel copyBlock16x16_generic, copyBlock16x16_mmx, copyBlock16x16_mmxext, copyBlock16x16_sse2;
McKernel interpH16x16_r0_generic, interpH16x16_r0_mmx, interpH16x16_r0_mmxext, interpH16x16_r0_sse2;
McKernel interpV16x16_r0_generic, interpV16x16_r0_mmx, interpV16x16_r0_mmxext, interpV16x16_r0_sse2;
McKernel interpHV16x16_r0_generic, interpHV16x16_r0_mmx, interpHV16x16_r0_mmxext, interpHV16x16_r0_sse2;
McKernel interpH16x16_r1_generic, interpH16x16_r1_mmx, interpH16x16_r1_sse2;
McKernel interpV16x16_r1_generic, interpV16x16_r1_mmx, interpV16x16_r1_sse2;
McKernel interpHV16x16_r1_generic, interpHV16x16_r1_mmx, interpHV16x16_r1_sse2;

// The blocks of field prediction.
McKernel copyBlock8x4_generic, copyBlock8x4_sse2;
McKernel interpH8x4_r0_generic, interpH8x4_r0_sse2;
McKernel interpV8x4_r0_generic, interpV8x4_r0_sse2;
McKernel interpHV8x4_r0_generic, interpHV8x4_r0_sse2;
McKernel interpH8x4_r1_generic, interpH8x4_r1_sse2;
McKernel interpV8x4_r1_generic, interpV8x4_r1_sse2;
McKernel interpHV8x4_r1_generic, interpHV8x4_r1_sse2;

McKernel copyBlock16x8_generic, copyBlock16x8_sse2;
McKernel interpH16x8_r0_generic, interpH16x8_r0_sse2;
McKernel interpV16x8_r0_generic, interpV16x8_r0_sse2;
McKernel interpHV16x8_r0_generic, interpHV16x8_r0_sse2;
McKernel interpH16x8_r1_generic, interpH16x8_r1_sse2;
McKernel interpV16x8_r1_generic, interpV16x8_r1_sse2;
McKernel interpHV16x8_r1_generic, interpHV16x8_r1_sse2;

// copyBlock16x16 past the cache, for a macroblock that is taken over unchanged.
McKernel copyMacroblock16x16_sse;

// Defines a named member as an instance of its family's template.
#define QUMO_MC_KERNEL(name, ...)                                               \
    void name(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) { \
        __VA_ARGS__(src, dst, srcStride, dstStride);                            \
    }

// The means of two and of four blocks, 8 or 16 samples wide, each with its own stride.
struct SampleRows {
    const uint8_t* first;
    int stride;
};
void halfpelAvg2Tap8(SampleRows a, SampleRows b, uint8_t* dst, int dstStride, int rounding, int rows);
void halfpelAvg2Tap16(SampleRows a, SampleRows b, uint8_t* dst, int dstStride, int rounding, int rows);
void halfpelAvg4Tap8(SampleRows a, SampleRows b, SampleRows c, SampleRows d, uint8_t* dst, int dstStride, int rounding,
                     int rows);
void halfpelAvg4Tap16(SampleRows a, SampleRows b, SampleRows c, SampleRows d, uint8_t* dst, int dstStride, int rounding,
                      int rows);

}  // namespace qumo::mpeg4
