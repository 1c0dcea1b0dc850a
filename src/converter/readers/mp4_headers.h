// Reading the MPEG-4 headers of a chunk: as much of them as it takes to find the macroblocks and to read those.
#pragma once

#include "converter/frame_header.h"
#include "converter/stream_bit_reader.h"
#include "converter/stream_params.h"
#include "qumo/decoder.h"

namespace qumo::converter {

// Whichever of the sequence, object and layer headers come next, with their user data.
void ReadStreamHeaders(StreamBitReader& reader, StreamParams& params);

// Leaves `header.usable` clear when there is no VOP, or none whose header can be followed to its end. RESULT_INVALID
// for an S-VOP with too many warping points.
DecoderResult ReadVideoObjectPlane(StreamBitReader& reader, const StreamParams& params, FrameHeader& header);

}  // namespace qumo::converter
