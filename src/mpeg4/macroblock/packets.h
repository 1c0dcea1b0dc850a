// The macroblock layers. Each decodes from the current position on, and leaves it after the last macroblock that it
// completed. What a damaged macroblock did not reconstruct keeps the earlier contents of the picture slot.
#pragma once

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

// One video packet with the syntax of each macroblock in one piece. After an error the same macroblock is read again
// from the bits that follow.
void decodeCombinedPacketI(DecoderInstance& instance);
void decodeCombinedPacketP(DecoderInstance& instance);  // S-VOPs too
void decodeCombinedPacketB(DecoderInstance& instance);

// Copies the macroblocks of a B-VOP before number `end` from the forward reference.
void skipMacroblocksB(DecoderInstance& instance, int end);

// One data-partitioned video packet. False when it is damaged.
bool decodeVideoPacketI(DecoderInstance& instance);
bool decodeVideoPacketP(DecoderInstance& instance);  // S-VOPs too

// All groups of blocks of a short-header picture.
void decodeGobs(DecoderInstance& instance);

}  // namespace qumo::mpeg4
