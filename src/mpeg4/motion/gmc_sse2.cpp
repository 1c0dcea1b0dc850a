/*
 * Instantiates the warp and translation templates of gmc_simd.h with the SSE2 vector type and
 * gives each instance a plain function name, so that the kernel table can point to it without
 * seeing any vector code.
 */
#include "framework/simd/sse2.h"
#include "mpeg4/motion/gmc_simd.h"

namespace qumo::mpeg4 {

void gmcWarpLuma16x16_sse2(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    gmcWarpLuma16x16<simd::Sse2>(ref, dst, stride, x, y, warp);
}

void gmcWarpChroma8x8_sse2(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    gmcWarpChroma8x8<simd::Sse2>(ref, dst, stride, x, y, warp);
}

void gmcTranslateBlock_sse2(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy,
                            int rounding) {
    gmcTranslateBlock<simd::Sse2>(src, dst, srcStride, dstStride, fx, fy, rounding);
}

}  // namespace qumo::mpeg4
