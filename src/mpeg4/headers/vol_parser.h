// The video object layer header.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"
#include "mpeg4/headers/header_result.h"

namespace qumo::mpeg4 {

// Stores each field as it reads it, so a header that fails leaves its first fields behind. With `headerOnly` it
// stops before any quantiser matrices.
HeaderResult parseVolHeader(Mpeg4BitReader& reader, DecoderState& state, bool headerOnly);

}  // namespace qumo::mpeg4
