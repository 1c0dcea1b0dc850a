/*
 * Names the MMX instances of the shared half-sample templates, for 8x8 and 16x16 blocks in both
 * rounding modes. An MMX register holds 8 bytes, so a 16-sample row takes two steps. The 8x4 and
 * 16x8 field blocks have no MMX instance, and the kernel table leaves their portable kernels in
 * place.
 */
#include "framework/simd/mmx.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/halfpel_simd.h"

namespace qumo::mpeg4 {

using simd::Mmx;

QUMO_MC_KERNEL(copyBlock8x8_mmx, copyBlock<Mmx, 8, 8>)
QUMO_MC_KERNEL(interpH8x8_r0_mmx, interpolateH<Mmx, 8, 8, 0>)
QUMO_MC_KERNEL(interpV8x8_r0_mmx, interpolateV<Mmx, 8, 8, 0>)
QUMO_MC_KERNEL(interpHV8x8_r0_mmx, interpolateHV<Mmx, 8, 8, 0>)
QUMO_MC_KERNEL(interpH8x8_r1_mmx, interpolateH<Mmx, 8, 8, 1>)
QUMO_MC_KERNEL(interpV8x8_r1_mmx, interpolateV<Mmx, 8, 8, 1>)
QUMO_MC_KERNEL(interpHV8x8_r1_mmx, interpolateHV<Mmx, 8, 8, 1>)

QUMO_MC_KERNEL(copyBlock16x16_mmx, copyBlock<Mmx, 16, 16>)
QUMO_MC_KERNEL(interpH16x16_r0_mmx, interpolateH<Mmx, 16, 16, 0>)
QUMO_MC_KERNEL(interpV16x16_r0_mmx, interpolateV<Mmx, 16, 16, 0>)
QUMO_MC_KERNEL(interpHV16x16_r0_mmx, interpolateHV<Mmx, 16, 16, 0>)
QUMO_MC_KERNEL(interpH16x16_r1_mmx, interpolateH<Mmx, 16, 16, 1>)
QUMO_MC_KERNEL(interpV16x16_r1_mmx, interpolateV<Mmx, 16, 16, 1>)
QUMO_MC_KERNEL(interpHV16x16_r1_mmx, interpolateHV<Mmx, 16, 16, 1>)

}  // namespace qumo::mpeg4
