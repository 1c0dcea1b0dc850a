// The reference picture list of a P slice (clause 8.2.4).
#pragma once

#include <array>

#include "h264/picture_buffer.h"
#include "h264/slice_header.h"

namespace qumo::h264 {

// Only the slice's numRefIdxActive entries count; reordering uses the place behind them. An entry without a picture
// is null.
using ReferenceList = std::array<const AvcPicture*, kMaxListEntries + 1>;

// Prints a line to standard output for each reordering command.
ReferenceList buildReferenceList(const DecodedPictureBuffer& buffer, const SliceHeader& header);

}  // namespace qumo::h264
