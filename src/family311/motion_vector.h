// The one vector of an inter macroblock, in half samples.
#pragma once

#include "family311/picture_header.h"
#include "framework/bit_window.h"
#include "framework/grid.h"
#include "mpeg4/core/macroblock.h"

namespace qumo::family311 {

// Reads the difference and adds the prediction from the neighbours in `mbMotion`, which has the size of the picture,
// a margin of zeros, and zeros for intra and skipped macroblocks. Stores the vector there too. Its components lie in
// -63 to 63.
mpeg4::MotionVector decodeMotionVector_311(BitWindow& reader, const PictureHeader& picture,
                                           Grid<mpeg4::MotionRecord>& mbMotion, int mbX, int mbY);

}  // namespace qumo::family311
