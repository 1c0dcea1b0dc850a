// Fills the border of a reference picture only where, and only when, a prediction reaches it.
#pragma once

#include <bitset>

#include "mpeg4/core/geometry.h"

namespace qumo::family311 {

// The border is a ring of macroblocks around the picture; these have been filled. The top and the bottom row include
// the corners.
struct PaddedFlags {
    using Side = std::bitset<mpeg4::kMaxPictureSize / 16 + 2>;
    Side top, bottom, left, right;
};

// Pads, in all three planes, what the macroblock whose luma starts at the half-sample position (px, py) reads. Any
// position will do: beyond the border, a prediction reads the border.
void padReferenceOnDemand(const mpeg4::Planes& reference, const mpeg4::Geometry& geometry, PaddedFlags& paddedFlags,
                          int px, int py);

}  // namespace qumo::family311
