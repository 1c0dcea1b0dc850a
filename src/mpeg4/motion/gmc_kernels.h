// The pixel kernels of global motion compensation: bilinear interpolation at warped or translated positions.
#pragma once

#include "mpeg4/core/kernel_table.h"
#include "mpeg4/motion/gmc_params.h"

namespace qumo::mpeg4 {

// The SIMD kernels saturate a position that does not fit 16 bits; the portable one keeps its low bits.
GmcWarpKernel gmcWarpLuma16x16_generic, gmcWarpLuma16x16_mmx, gmcWarpLuma16x16_mmxext, gmcWarpLuma16x16_sse2;

GmcWarpKernel gmcWarpChroma8x8_generic, gmcWarpChroma8x8_mmx, gmcWarpChroma8x8_mmxext, gmcWarpChroma8x8_sse2;

GmcTranslateKernel gmcTranslateBlock_generic, gmcTranslateBlock_mmx, gmcTranslateBlock_mmxext, gmcTranslateBlock_sse2;

inline constexpr int kGmcFractionBits = 4;
inline constexpr int kGmcFractionScale = 1 << kGmcFractionBits;

}  // namespace qumo::mpeg4
