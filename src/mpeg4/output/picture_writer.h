// Film grain, logo and colour conversion: the last steps into the caller's buffer.
//
// The effects change the planes in place, so a picture slot may be passed only while none is on.
#pragma once

#include "mpeg4/core/decoder_state.h"

namespace qumo::mpeg4 {

// The grain runs on from one macroblock to the next: each must come once, in raster order.
void applyMbEffects(DecoderState& state, const Planes& planes, int mbX, int mbY);

// Converts the macroblocks from `fromX` up to `toX` of a row.
void writeMacroblocks(DecoderState& state, const Planes& planes, int fromX, int toX, int mbY);

// Applies the effects to the whole picture and converts it.
void outputFrame(DecoderState& state, const Planes& planes);

// Converts whole rows of macroblocks, without the effects. Calls for different rows may run at the same time.
void writeRows(const DecoderState& state, const Planes& planes, int fromRow, int toRow);

}  // namespace qumo::mpeg4
