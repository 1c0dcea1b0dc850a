// The headers around the video object layer. Each parser consumes nothing unless its start code comes next.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"

namespace qumo::mpeg4 {

// These two also read the user data that follows. Nothing else in them affects decoding.
void parseVisualObjectSequence(Mpeg4BitReader& reader, DecoderState& state);
void parseVisualObject(Mpeg4BitReader& reader, DecoderState& state);

// Takes the encoder's identity from a text such as "Qumo503b1393p". False when no user data comes next.
bool parseUserData(Mpeg4BitReader& reader, DecoderState& state);

void skipStuffingData(Mpeg4BitReader& reader);
void parseGovHeader(Mpeg4BitReader& reader);

}  // namespace qumo::mpeg4
