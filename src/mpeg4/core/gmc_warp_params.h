// The transform of global motion compensation, in fixed-point form.
#pragma once

#include <cstdint>

namespace qumo::mpeg4 {

// One for luma and one for chroma. Transformed positions are in units of 1/s sample, s = 2 << accuracy.
struct GmcWarpParams {
    int32_t offsetX, offsetY;  // luma: added after the shift; chroma: before it, rounding included
    int16_t coefA, coefB;      // x from (px, py)
    int16_t coefC, coefD;      // y from (px, py)
    int32_t roundX, roundY;    // luma only
    int32_t shift;             // 0 to 63

    // The displacement of the plane when there is one warping point, else zero.
    int32_t fractionX, fractionY;  // in 1/16 sample, 0 to 15
    int32_t integerX, integerY;    // in samples
};

}  // namespace qumo::mpeg4
