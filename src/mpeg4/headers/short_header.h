// The short video header: the picture header of H.263 baseline, which stands for the layer and the VOP header at once.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"
#include "mpeg4/headers/header_result.h"

namespace qumo::mpeg4 {

// Also takes the end marker. Only a picture header leaves shortVideoHeader set.
HeaderResult parseShortVideoHeader(Mpeg4BitReader& reader, DecoderState& state);

}  // namespace qumo::mpeg4
