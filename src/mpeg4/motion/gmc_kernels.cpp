/*
 * Portable global-motion kernels that work sample by sample. The two warps share one loop and
 * differ only in the transform they pass in; its result is split into a whole-sample position,
 * clamped to the bordered plane, and a fraction for the bilinear blend. The translation kernel
 * uses the same blend with one fraction for the whole block.
 */
#include "mpeg4/motion/gmc_kernels.h"

#include <algorithm>

#include "mpeg4/motion/block_kernels.h"

namespace qumo::mpeg4 {
namespace {

// The fractions have `bits` bits.
uint8_t bilinear(const uint8_t* src, int stride, int fx, int fy, int bits, int rounding) {
    const int s = 1 << bits;
    const int upper = (s - fx) * src[0] + fx * src[1];
    // All four neighbours are read even when a fraction is 0, so the column to the right and the
    // row below must exist.
    const int lower = (s - fx) * src[stride] + fx * src[stride + 1];
    // The weights sum to s * s, and `rounding` lowers the bias by one. Halfway between 10 and 11
    // with s = 2, (42 + 2) >> 2 gives 11, and (42 + 1) >> 2 gives 10.
    return static_cast<uint8_t>(((s - fy) * upper + fy * lower + s * s / 2 - rounding) >> (2 * bits));
}

// A plane's border is as wide as its part of a macroblock.
template <int Size, class Transform>
void warpBlock(const uint8_t* ref, uint8_t* dst, int stride, int left, int top, const GmcWarp& warp,
               Transform transform) {
    const int bits = warp.accuracy + 1;
    const int fractionMask = (1 << bits) - 1;
    for (int y = top; y < top + Size; ++y) {
        for (int x = left; x < left + Size; ++x) {
            const GmcPoint position = transform(x, y);
            // The limit of width - 1 leaves the right neighbour in the first border column. The
            // fraction still comes from the unclamped position.
            const int column = std::clamp(position.x >> bits, -Size, warp.width - 1);
            const int row = std::clamp(position.y >> bits, -Size, warp.height - 1);
            dst[y * stride + x] = bilinear(ref + (row * stride + column), stride, position.x & fractionMask,
                                           position.y & fractionMask, bits, warp.rounding);
        }
    }
}

}  // namespace

void gmcWarpLuma16x16_generic(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    // The lambda holds its own copy of the parameters, which the byte writes through `dst` cannot
    // alias.
    warpBlock<kMacroblockSize>(ref, dst, stride, x, y, warp, [params = *warp.params](int px, int py) {
        return gmcTransformPoint({static_cast<int16_t>(px), static_cast<int16_t>(py)}, params);
    });
}

void gmcWarpChroma8x8_generic(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp) {
    warpBlock<kBlockSize>(ref, dst, stride, x, y, warp, [params = *warp.params](int xc, int yc) {
        // A chroma sample lies between two luma samples, so xc = 10 sits at luma 20.5, which is 41
        // in half samples.
        return gmcTransformPointPacked({static_cast<int16_t>(4 * xc + 1), static_cast<int16_t>(4 * yc + 1)}, params);
    });
}

void gmcTranslateBlock_generic(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy,
                               int rounding) {
    for (int y = 0; y < kBlockSize; ++y) {
        for (int x = 0; x < kBlockSize; ++x) {
            dst[y * dstStride + x] = bilinear(src + y * srcStride + x, srcStride, fx, fy, kGmcFractionBits, rounding);
        }
    }
}

}  // namespace qumo::mpeg4
