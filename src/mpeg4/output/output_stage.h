// What the frame drivers call to bring a picture to the caller: deblocking, deringing, film grain, logo, colour
// conversion and level indicator, in that order. None of it changes a picture slot.
#pragma once

#include <cstdint>

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

// Once the geometry is fixed. Returns false when memory runs out.
[[nodiscard]] bool allocOutputBuffers(DecoderState& state);

// At the start of every call. `buffer` is null when no output is wanted; a `stride` of 0 means the picture's width.
void beginOutput(DecoderState& state, uint8_t* buffer, int stride);

// Moves a caller who passes the same buffer again to the macroblock road, until the next change of format.
void preferMacroblockRoad(DecoderState& state);

// Before the first macroblock, with decodePicture and displayPicture chosen. A picture may be abandoned after this.
void beginPicture(DecoderInstance& instance, bool wanted);

// After every finished macroblock. The macroblock road follows the decoding row by row for as long as the macroblocks
// come in order; otherwise finishPicture starts it again.
inline void postprocMacroblock(DecoderInstance& instance, int mbX, int mbY) {
    OutputState& output = instance.state.output;
    const int mbWidth = instance.state.geometry.mbWidth;
    if (mbY * mbWidth + mbX != output.nextMacroblock) {
        output.nextMacroblock = -1;
        return;
    }
    ++output.nextMacroblock;
    if (mbX == mbWidth - 1) output.postprocRowHook(instance, mbY);
}

// Completes the output of displayPicture, if it is wanted.
void finishPicture(DecoderInstance& instance);

// Outputs displayPicture, a picture that was decoded earlier.
void postprocessPictureThreaded(DecoderInstance& instance);

// After every picture: the deringing strengths become those of the previous picture.
void swapReferenceFrames(DecoderState& state);

}  // namespace qumo::mpeg4
