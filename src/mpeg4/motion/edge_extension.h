// Fills the border of a reference plane with its nearest edge samples, for vectors that point outside the picture.
#pragma once

#include <cstdint>

namespace qumo::mpeg4 {

// The edge is that of the macroblock area: the size is rounded up to a multiple of `border`, which is 8 or 16.
void extendPlaneEdges(uint8_t* origin, int width, int height, int stride, int border);

// The edge is that of the picture itself, as encoders before version 500 had it.
void extendEdgesOld(uint8_t* origin, int width, int height, int stride, int border);

}  // namespace qumo::mpeg4
