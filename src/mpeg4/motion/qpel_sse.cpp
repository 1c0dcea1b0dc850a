/*
 * Instantiates the shared averaging template with rounding 0, for both widths, using the extended
 * MMX vector type.
 */
#include "framework/simd/mmxext.h"
#include "mpeg4/motion/qpel_simd.h"

namespace qumo::mpeg4 {

void qpelAvg8_r0_sse(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    qpelAvg<simd::MmxExt, 8, 0>(first, second, dst, height);
}

void qpelAvg16_r0_sse(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height) {
    qpelAvg<simd::MmxExt, 16, 0>(first, second, dst, height);
}

}  // namespace qumo::mpeg4
