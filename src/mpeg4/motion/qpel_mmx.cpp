/*
 * Instantiates the shared kernel templates for MMX registers. These hold four widened samples, so
 * each filter call takes two rounds for its eight results.
 */
#include "framework/simd/mmx.h"
#include "mpeg4/motion/qpel_simd.h"

namespace qumo::mpeg4 {

void qpelFilterH8_mmx(const uint8_t* src, int rounding, uint8_t* dst) { qpelFilter8<simd::Mmx>(src, 1, rounding, dst); }

// With `stride` as the step, successive taps fall on successive rows.
void qpelFilterV8_mmx(const uint8_t* src, int rounding, int stride, uint8_t* dst) {
    qpelFilter8<simd::Mmx>(src, stride, rounding, dst);
}

void qpelAvg8_r1_mmx(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    qpelAvg<simd::Mmx, 8, 1>(first, second, dst, height);
}

void qpelAvg16_r1_mmx(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    qpelAvg<simd::Mmx, 16, 1>(first, second, dst, height);
}

}  // namespace qumo::mpeg4
