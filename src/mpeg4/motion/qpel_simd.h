// The quarter-sample kernels over any vector type.
#pragma once

#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/halfpel_simd.h"
#include "mpeg4/motion/qpel_kernels.h"

namespace qumo::mpeg4 {
namespace {

template <class Vec>
Vec qpelBias(int rounding) {
    return Vec::splat16(16 - rounding);
}

// The filter with its taps divided by 8, so that it fits 16-bit lanes: 20 s3 - 6 s2 + 3 s1 - s0, and likewise s4 to
// s7. The result is yet to be saturated. Inline always: g++ 12 may lose the store of a ninth vector argument, which
// goes on the stack (see cmake/Compiler.cmake).
template <class Vec>
[[gnu::always_inline]] inline Vec qpelFilter(Vec s0, Vec s1, Vec s2, Vec s3, Vec s4, Vec s5, Vec s6, Vec s7, Vec bias) {
    const Vec third = add16(s2, s5);
    const Vec middle = mulLow16(sub16(add16(s1, s6), add16(third, third)), Vec::splat16(3));
    const Vec inner = mulLow16(add16(s3, s4), Vec::splat16(20));
    return shiftRightS16(add16(add16(inner, middle), sub16(bias, add16(s0, s7))), 5);
}

template <class Vec>
void qpelFilter8(const uint8_t* src, int step, int rounding, uint8_t* dst) {
    for (int x = 0; x < kBlockSize; x += Vec::kBytes / 2) {
        const auto tap = [=](int n) { return simd::loadWidened<Vec>(src + x + n * step); };
        simd::storeNarrowed(dst + x, qpelFilter(tap(0), tap(1), tap(2), tap(3), tap(4), tap(5), tap(6), tap(7),
                                                qpelBias<Vec>(rounding)));
    }
    Vec::leave();
}

template <class Vec, int Width, int Rounding>
void qpelAvg(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    averageRows<Vec, Width, Rounding>(first + kQpelMirror, kQpelMirrorPitch, second, kQpelPitch, dst, kQpelPitch,
                                      height + kQpelTaps - 1);
}

}  // namespace
}  // namespace qumo::mpeg4
