/*
 * Predicts each sample on its own: its position is warped, the four reference samples around that
 * point are blended, and the sum is rounded to a byte. The translational member instead passes the
 * whole block to the decoder's kernel.
 */
#include "encoder_kernels/global_motion.h"

#include "encoder_kernels/global_motion_families.h"
#include "framework/saturate.h"

namespace qumo::encoder {
namespace {

mpeg4::GmcPoint warped(const GmcParameterBlock& params, int x, int y, bool isLuma) {
    const auto point = [](int px, int py) {
        return mpeg4::GmcPoint{static_cast<int16_t>(px), static_cast<int16_t>(py)};
    };
    return isLuma ? gmcTransformPoint(point(x, y), params.luma)
                  : gmcTransformPointPacked(point(kChromaSpacing * x + 1, kChromaSpacing * y + 1), params.chroma);
}

void predictWarped(const GmcParameterBlock* params, const uint8_t* ref, uint8_t* dst, int x0, int y0, int stride,
                   int roundingControl, uint8_t isLuma) {
    const auto blend = [](int from, int to, int position) {
        // The mask pairs with the rounding-down shift that finds the sample, also below zero:
        // position -3 is sample -1 and fraction 13.
        const int fraction = position & (kGmcFractionScale - 1);
        return (kGmcFractionScale - fraction) * from + fraction * to;
    };
    forArea<SampleBlock>(kBlockSize, kBlockSize, [=](int x, int y) {
        const mpeg4::GmcPoint at = warped(*params, x0 + x, y0 + y, isLuma);
        const SampleBlock square{sampleAt(ref, stride, at.x >> kGmcFractionBits, at.y >> kGmcFractionBits), stride};
        // With fractions 4 and 8, samples 10 and 20 above 30 and 40 blend to 200 and 520, and then
        // to 5760. That is 22.5 in 256ths, which becomes 23, or 22 when roundingControl is 1.
        const int sum = blend(blend(square(0, 0), square(1, 0), at.x), blend(square(0, 1), square(1, 1), at.x), at.y);
        dst[y * kBlockSize + x] = saturateU8((sum + kBilinearHalf - roundingControl) >> kBilinearShift);
    });
}

}  // namespace

const GmcPredict gmcPredictWarped_generic = predictWarped;
const GmcPredict gmcPredictTranslational_generic = gmcPredictTranslational<mpeg4::gmcTranslateBlock_generic>;

}  // namespace qumo::encoder
