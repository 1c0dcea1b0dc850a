// Derives the transform of global motion compensation (ISO/IEC 14496-2, sprite warping), and applies it to points.
#pragma once

#include <cstdint>

#include "framework/saturate.h"
#include "mpeg4/core/gmc_warp_params.h"
#include "mpeg4/core/vop_header.h"

namespace qumo::mpeg4 {

inline constexpr int kMaxGmcShift = 31;

struct GmcPoint {
    int16_t x, y;
};

// Each fills both records. Without `standard`, the trajectory has the units that encoder version 500 gave it.
using GmcParamsBuilder = void(int width, int height, int s, const SpriteTrajectory& trajectory, GmcWarpParams& luma,
                              GmcWarpParams& chroma, bool standard);
GmcParamsBuilder gmcParams1Point, gmcParams2Points, gmcParams3Points;

// A luma sample position. The result keeps its low 16 bits.
[[gnu::always_inline]] inline GmcPoint gmcTransformPoint(GmcPoint point, const GmcWarpParams& params) {
    const int shift = params.shift & kMaxGmcShift;
    const auto x = static_cast<int32_t>(int64_t{params.coefA * point.x} + params.coefB * point.y + params.roundX);
    const auto y = static_cast<int32_t>(int64_t{params.coefC * point.x} + params.coefD * point.y + params.roundY);
    return {static_cast<int16_t>(int64_t{params.offsetX} + (x >> shift)),
            static_cast<int16_t>(int64_t{params.offsetY} + (y >> shift))};
}

// A chroma sample (xc, yc), given as (4 xc + 1, 4 yc + 1). The result is saturated.
[[gnu::always_inline]] inline GmcPoint gmcTransformPointPacked(GmcPoint point, const GmcWarpParams& params) {
    const int shift = params.shift < kMaxGmcShift ? params.shift : kMaxGmcShift;
    const auto x = static_cast<int32_t>(int64_t{params.coefA * point.x} + params.coefB * point.y + params.offsetX);
    const auto y = static_cast<int32_t>(int64_t{params.coefC * point.x} + params.coefD * point.y + params.offsetY);
    return {saturateS16(x >> shift), saturateS16(y >> shift)};
}

// p / q for q > 0, with halves rounded away from zero. The rounding sum wraps.
constexpr int32_t divideRounded(int32_t p, int32_t q) {
    return static_cast<int32_t>(int64_t{p} + (p > 0 ? q / 2 : -(q / 2))) / q;
}

}  // namespace qumo::mpeg4
