/*
 * Instantiates the deblocking, deringing and warmth templates for 128-bit vectors, which hold two
 * runs of eight samples in deblocking and two rows of a block in deringing.
 */
#include "framework/simd/sse2.h"
#include "postproc/deblock_simd.h"
#include "postproc/dering_simd.h"
#include "postproc/warmth_simd.h"

namespace qumo::postproc {

void deblockMacroblock_sse2(const DeblockJob& job, int mbX, int mbY) { deblockMacroblock<Sse2>(job, mbX, mbY); }

// The grids are there only to match the shared kernel signature.
void deringBlock8x8_sse2(DeringGrids& /*grids*/, const DeringBlock& block) { deringBlock8x8<Sse2>(block); }

void warmthBlock16x16_sse2(WarmthState& state, uint8_t* block, int x) { warmthBlock16x16<Sse2>(state, block, x); }

void warmthPlane_sse2(WarmthState& state, uint8_t* plane, int columns, int rows) {
    warmthPlane<warmthBlock16x16_sse2>(state, plane, columns, rows);
}

}  // namespace qumo::postproc
