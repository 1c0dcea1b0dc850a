// Complexity estimates. The decoder has no use for them; it only has to know how many bits they take.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/vol_header.h"
#include "mpeg4/core/vop_header.h"

namespace qumo::mpeg4 {

// define_vop_complexity_estimation_header(), in the layer header.
ComplexityEstimateBits parseComplexityEstimationHeader(Mpeg4BitReader& reader);

// read_vop_complexity_estimation_header(), in the VOP header.
void readVopComplexityEstimates(Mpeg4BitReader& reader, const VolHeader& vol, VopType type);

}  // namespace qumo::mpeg4
