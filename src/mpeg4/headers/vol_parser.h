// The video object layer header.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"
#include "mpeg4/headers/header_result.h"

namespace qumo::mpeg4 {

// Stores each field as it reads it, so a header that fails leaves its first fields behind. A look at the headers
// alone reads it whole too: the chunks after it may be decoded by it.
HeaderResult parseVolHeader(Mpeg4BitReader& reader, DecoderState& state);

}  // namespace qumo::mpeg4
