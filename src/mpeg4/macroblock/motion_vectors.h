// Reading and predicting the motion vectors of the current macroblock.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"

namespace qumo::mpeg4 {

// The one or four vectors of an inter macroblock, into mbMotion. False for a vector out of range.
bool decodeMotionVectorsP(Mpeg4BitReader& reader, DecoderState& state);

// The same for a macroblock with one vector in an interlaced VOP, where that may be one for each field.
bool decodeInterlacedVectorsP(Mpeg4BitReader& reader, DecoderState& state);

// Replaces the predictors of one direction of a B-VOP by the macroblock's frame vector or field vectors.
void decodeMotionVectorsB(Mpeg4BitReader& reader, int fcode, bool fields, std::array<MotionVector, 2>& vectors);

MotionVector decodeDirectDelta(Mpeg4BitReader& reader);

}  // namespace qumo::mpeg4
