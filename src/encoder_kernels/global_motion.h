// Predicts an 8x8 block under global motion, bilinearly at sixteenths of a sample. All members agree.
#pragma once

#include <cstdint>

#include "mpeg4/core/gmc_warp_params.h"

namespace qumo::encoder {

struct GmcParameterBlock {
    mpeg4::GmcWarpParams luma, chroma;
};

// The block at (x0, y0) of the plane `ref` goes to `dst`, at a pitch of 8. Nothing is clamped: the caller keeps every
// position, and the samples right of and below it, inside the plane.
using GmcPredict = void (*)(const GmcParameterBlock* params, const uint8_t* ref, uint8_t* dst, int x0, int y0,
                            int stride, int roundingControl, uint8_t isLuma);
extern const GmcPredict gmcPredictWarped_generic, gmcPredictWarped_mmx, gmcPredictWarped_sse;
extern const GmcPredict gmcPredictTranslational_generic, gmcPredictTranslational_mmx, gmcPredictTranslational_sse;

}  // namespace qumo::encoder
