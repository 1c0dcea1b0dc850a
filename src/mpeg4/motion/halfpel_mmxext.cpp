/*
 * Adds kernels for the places where the MMX extensions pay off, chiefly rounding 0, plus a
 * macroblock copy that bypasses the cache. With rounding 1 averageRounded needs a correction after
 * the byte average, and no such instance is made here.
 */
#include "framework/simd/mmxext.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/halfpel_simd.h"

namespace qumo::mpeg4 {

using simd::MmxExt;

QUMO_MC_KERNEL(interpH8x8_r0_mmxext, interpolateH<MmxExt, 8, 8, 0>)
QUMO_MC_KERNEL(interpV8x8_r0_mmxext, interpolateV<MmxExt, 8, 8, 0>)

QUMO_MC_KERNEL(copyBlock16x16_mmxext, copyBlock<MmxExt, 16, 16>)
QUMO_MC_KERNEL(interpH16x16_r0_mmxext, interpolateH<MmxExt, 16, 16, 0>)
QUMO_MC_KERNEL(interpV16x16_r0_mmxext, interpolateV<MmxExt, 16, 16, 0>)
QUMO_MC_KERNEL(interpHV16x16_r0_mmxext, interpolateHV<MmxExt, 16, 16, 0>)

// The stores are weakly ordered. Another thread sees the picture only after a locked operation, which drains them.
void copyMacroblock16x16_sse(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    constexpr int kSize = 16;
    for (int y = 0; y < kSize; ++y) {
        // A row that is not aligned can straddle two cache lines, so both its first and its last
        // byte are prefetched. The whole source is requested before the first store.
        _mm_prefetch(reinterpret_cast<const char*>(src + y * srcStride), _MM_HINT_NTA);
        _mm_prefetch(reinterpret_cast<const char*>(src + y * srcStride + kSize - 1), _MM_HINT_NTA);
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; x += MmxExt::kBytes) {
            _mm_stream_pi(reinterpret_cast<__m64*>(dst + y * dstStride + x), MmxExt::load(src + y * srcStride + x).v);
        }
    }
}

}  // namespace qumo::mpeg4
