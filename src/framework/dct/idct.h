// The 8x8 inverse DCTs. Blocks are aligned to 16 bytes. The MMX kernels leave the MMX state in use.
#pragma once

#include "framework/dsp_table.h"

namespace qumo {

// The MPEG-4 transform: rows by multiply-add in 32 bits, columns by tangents in 16. The SSE2 kernel orders one sum
// differently, which shows only when that sum saturates.
BlockTransform idct8x8_generic, idct8x8_mmx, idct8x8_sse2;

// The same transform, stored as samples. All three agree on every input.
BlockTransformPut idctPut8x8_generic, idctPut8x8_mmx, idctPut8x8_sse2;

// The older family's transform (Chen-Wang), of a transposed block. The SIMD kernels agree with each other on every
// input, and with the portable one while the intermediate values fit 16 bits.
BlockTransform idctChenWang8x8_generic, idctChenWang8x8_mmx, idctChenWang8x8_sse2;

void installIdctKernels(DecoderDspTable& table, CpuFlags flags);

}  // namespace qumo
