// Forms the motion-compensated prediction of the current macroblock. No vector reads outside the frame buffers.
#pragma once

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

// Before each VOP, once its rounding type is known.
void selectMcFunctions(DecoderInstance& instance);

// From slotB into slotC, with the vectors in the maps.
void predictMacroblockP(DecoderInstance& instance);

// From slotC (forward) and slotB (backward) into slotA.
void predictMacroblockB(DecoderInstance& instance, BMode mode);

// The current macroblock of one picture, into the same place of another.
void copyColocatedMacroblock(const DecoderInstance& instance, const Planes& from, const Planes& to);

inline void copyForwardMacroblockB(DecoderInstance& instance) {
    copyColocatedMacroblock(instance, instance.slotC, instance.slotA);
}

// Fills the borders of the picture just decoded, as its encoder did.
void extendReferenceEdges(DecoderInstance& instance);

}  // namespace qumo::mpeg4
