// The 4x4 integer transforms, the forward quantiser, and the sum of prediction and residual (clause 8.5).
// Blocks are in raster order.
#pragma once

#include <cstdint>

#include "framework/dsp_table.h"

namespace qumo::h264 {

// Where a sum leaves 16 bits, the portable kernels wrap and the SSE kernels saturate.
BlockTransform avcForward4x4_generic, avcForward4x4_sse;
BlockTransform avcInverse4x4_generic, avcInverse4x4_sse;

// The SSE kernel's rounding offset is up to two units of 2^-(15 + qp / 6) steps smaller.
AvcQuantiser avcQuant4x4_generic, avcQuant4x4_sse;

// Adds the inverse transform of `block` to 4x4 samples. Sums wrap at every level, so that even a damaged stream gives
// the same pictures on all processors.
using ResidualAdder = void(uint8_t* samples, int stride, const int16_t* block);
ResidualAdder avcAddResidual_generic, avcAddResidual_sse, avcAddResidual_sse2;

// The same for a block whose only coefficient is its DC.
using DcAdder = void(uint8_t* samples, int stride, int16_t dc);
DcAdder avcAddDc_generic, avcAddDc_sse2;

inline constexpr int kResidualShift = 6;
inline constexpr int kResidualRounding = 1 << (kResidualShift - 1);

}  // namespace qumo::h264
