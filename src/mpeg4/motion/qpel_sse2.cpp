/*
 * Instantiates the shared kernel templates for SSE2 registers. Eight widened samples fit in one,
 * so each filter call finishes in a single round; the averages here are 16 wide.
 */
#include "framework/simd/sse2.h"
#include "mpeg4/motion/qpel_simd.h"

namespace qumo::mpeg4 {

void qpelFilterH8_sse2(const uint8_t* src, int rounding, uint8_t* dst) {
    qpelFilter8<simd::Sse2>(src, 1, rounding, dst);
}

void qpelFilterV8_sse2(const uint8_t* src, int rounding, int stride, uint8_t* dst) {
    qpelFilter8<simd::Sse2>(src, stride, rounding, dst);
}

void qpelAvg16_r1_sse2(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    qpelAvg<simd::Sse2, 16, 1>(first, second, dst, height);
}

void qpelAvg16_r0_sse2(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    qpelAvg<simd::Sse2, 16, 0>(first, second, dst, height);
}

}  // namespace qumo::mpeg4
