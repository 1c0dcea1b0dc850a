/*
 * Adds residuals to 4x4 samples with SSE2, using the shared templates in their wrapping form.
 */
#include "framework/simd/sse2.h"
#include "h264/kernels/transforms_simd.h"

namespace qumo::h264 {

using simd::Sse2;

void avcAddResidual_sse2(uint8_t* samples, int stride, const int16_t* block) {
    addRows(samples, stride, inverseTransform<Overflow::Wrap, Sse2>(block));
}

void avcAddDc_sse2(uint8_t* samples, int stride, int16_t dc) {
    // Rounded as an int, so a large DC can't overflow before the shift.
    const Sse2 row = Sse2::splat16((dc + kResidualRounding) >> kResidualShift);
    addRows<Sse2>(samples, stride, {row, row, row, row});
}

}  // namespace qumo::h264
