// The macroblocks of a slice (clause 7.3.4).
#pragma once

#include "h264/slice_context.h"

namespace qumo::h264 {

// Returns how many macroblocks it decoded. It stops early at damage, at the end of the picture and at a macroblock
// that another slice has decoded; the macroblock that failed stays kNotDecoded.
int decodeSliceData(SliceContext& slice, MacroblockGrid& macroblocks);

}  // namespace qumo::h264
