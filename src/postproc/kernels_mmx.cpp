/*
 * Instantiates the deblocking and warmth templates for 64-bit MMX vectors.
 */
#include "framework/simd/mmx.h"
#include "postproc/deblock_simd.h"
#include "postproc/warmth_simd.h"

namespace qumo::postproc {

void deblockMacroblock_mmx(const DeblockJob& job, int mbX, int mbY) { deblockMacroblock<Mmx>(job, mbX, mbY); }

void warmthBlock16x16_mmx(WarmthState& state, uint8_t* block, int x) { warmthBlock16x16<Mmx>(state, block, x); }

// The block kernel is a template argument, so the plane loop is bound to it at compile time.
void warmthPlane_mmx(WarmthState& state, uint8_t* plane, int columns, int rows) {
    warmthPlane<warmthBlock16x16_mmx>(state, plane, columns, rows);
}

}  // namespace qumo::postproc
