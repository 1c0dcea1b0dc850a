/*
 * Instantiates the same templates for the extended MMX vector type; the translation kernel also
 * prefetches its source, whose rows are known beforehand, unlike those of a warp.
 */
#include "framework/simd/mmxext.h"
#include "mpeg4/motion/gmc_simd.h"

namespace qumo::mpeg4 {

void gmcWarpLuma16x16_mmxext(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    gmcWarpLuma16x16<simd::MmxExt>(ref, dst, stride, x, y, warp);
}

void gmcWarpChroma8x8_mmxext(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    gmcWarpChroma8x8<simd::MmxExt>(ref, dst, stride, x, y, warp);
}

void gmcTranslateBlock_mmxext(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy,
                              int rounding) {
    // Nine rows, not eight, because the vertical blend of the last row reads the one below it.
    for (int y = 0; y <= kBlockSize; ++y) _mm_prefetch(reinterpret_cast<const char*>(src + y * srcStride), _MM_HINT_T0);
    gmcTranslateBlock<simd::MmxExt>(src, dst, srcStride, dstStride, fx, fy, rounding);
}

}  // namespace qumo::mpeg4
