/*
 * Names the SSE2 instances of the shared half-sample templates for the four block sizes, each with
 * a copy and three interpolations in two rounding modes. It is the one vector set that also covers
 * the 8x4 and 16x8 blocks of field prediction. The results must equal those of the portable
 * kernels bit for bit, since the table may install either.
 */
#include "framework/simd/sse2.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/halfpel_simd.h"

namespace qumo::mpeg4 {

using simd::Sse2;

// A vector holds 16 bytes, but for these 8-wide blocks kRowStep is 8, so loads and stores are told
// to touch 8 bytes only. A full store would overwrite the samples to the right of the block.
QUMO_MC_KERNEL(copyBlock8x8_sse2, copyBlock<Sse2, 8, 8>)
QUMO_MC_KERNEL(interpH8x8_r0_sse2, interpolateH<Sse2, 8, 8, 0>)
QUMO_MC_KERNEL(interpV8x8_r0_sse2, interpolateV<Sse2, 8, 8, 0>)
QUMO_MC_KERNEL(interpHV8x8_r0_sse2, interpolateHV<Sse2, 8, 8, 0>)
QUMO_MC_KERNEL(interpH8x8_r1_sse2, interpolateH<Sse2, 8, 8, 1>)
QUMO_MC_KERNEL(interpV8x8_r1_sse2, interpolateV<Sse2, 8, 8, 1>)
QUMO_MC_KERNEL(interpHV8x8_r1_sse2, interpolateHV<Sse2, 8, 8, 1>)

QUMO_MC_KERNEL(copyBlock16x16_sse2, copyBlock<Sse2, 16, 16>)
QUMO_MC_KERNEL(interpH16x16_r0_sse2, interpolateH<Sse2, 16, 16, 0>)
QUMO_MC_KERNEL(interpV16x16_r0_sse2, interpolateV<Sse2, 16, 16, 0>)
QUMO_MC_KERNEL(interpHV16x16_r0_sse2, interpolateHV<Sse2, 16, 16, 0>)
QUMO_MC_KERNEL(interpH16x16_r1_sse2, interpolateH<Sse2, 16, 16, 1>)
QUMO_MC_KERNEL(interpV16x16_r1_sse2, interpolateV<Sse2, 16, 16, 1>)
QUMO_MC_KERNEL(interpHV16x16_r1_sse2, interpolateHV<Sse2, 16, 16, 1>)

QUMO_MC_KERNEL(copyBlock8x4_sse2, copyBlock<Sse2, 8, 4>)
QUMO_MC_KERNEL(interpH8x4_r0_sse2, interpolateH<Sse2, 8, 4, 0>)
QUMO_MC_KERNEL(interpV8x4_r0_sse2, interpolateV<Sse2, 8, 4, 0>)
QUMO_MC_KERNEL(interpHV8x4_r0_sse2, interpolateHV<Sse2, 8, 4, 0>)
QUMO_MC_KERNEL(interpH8x4_r1_sse2, interpolateH<Sse2, 8, 4, 1>)
QUMO_MC_KERNEL(interpV8x4_r1_sse2, interpolateV<Sse2, 8, 4, 1>)
QUMO_MC_KERNEL(interpHV8x4_r1_sse2, interpolateHV<Sse2, 8, 4, 1>)

QUMO_MC_KERNEL(copyBlock16x8_sse2, copyBlock<Sse2, 16, 8>)
QUMO_MC_KERNEL(interpH16x8_r0_sse2, interpolateH<Sse2, 16, 8, 0>)
QUMO_MC_KERNEL(interpV16x8_r0_sse2, interpolateV<Sse2, 16, 8, 0>)
QUMO_MC_KERNEL(interpHV16x8_r0_sse2, interpolateHV<Sse2, 16, 8, 0>)
QUMO_MC_KERNEL(interpH16x8_r1_sse2, interpolateH<Sse2, 16, 8, 1>)
QUMO_MC_KERNEL(interpV16x8_r1_sse2, interpolateV<Sse2, 16, 8, 1>)
QUMO_MC_KERNEL(interpHV16x8_r1_sse2, interpolateHV<Sse2, 16, 8, 1>)

}  // namespace qumo::mpeg4
