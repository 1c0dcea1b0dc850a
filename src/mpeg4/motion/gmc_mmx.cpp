/*
 * Instantiates the global-motion templates for MMX. Its 8-byte vectors carry four 16-bit lanes, so
 * blocks are built in strips four samples wide: four for a luma macroblock, two for an 8x8 block.
 */
#include "framework/simd/mmx.h"
#include "mpeg4/motion/gmc_simd.h"

namespace qumo::mpeg4 {

void gmcWarpLuma16x16_mmx(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    gmcWarpLuma16x16<simd::Mmx>(ref, dst, stride, x, y, warp);
}

void gmcWarpChroma8x8_mmx(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    gmcWarpChroma8x8<simd::Mmx>(ref, dst, stride, x, y, warp);
}

void gmcTranslateBlock_mmx(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy,
                           int rounding) {
    gmcTranslateBlock<simd::Mmx>(src, dst, srcStride, dstStride, fx, fy, rounding);
}

}  // namespace qumo::mpeg4
