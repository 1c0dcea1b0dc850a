// Global motion compensation of the macroblocks of an S-VOP. No warp reads outside the frame buffers.
#pragma once

#include "mpeg4/core/decoder_instance.h"
#include "mpeg4/motion/prediction.h"

namespace qumo::mpeg4 {

// Chooses between no motion (0 points), a translation (1) and a warp (2 or 3).
inline void selectGmcRoutines(DecoderState& state, int effectivePoints) {
    state.motion.effectiveWarpingPoints = effectivePoints;
}

// Derives the VOP's transform from its trajectory, for as many points as the layer has.
void computeGmcParams(DecoderState& state);

// The vector that stands for the current macroblock in the prediction of other vectors.
MotionVector gmcMotionVector(const DecoderState& state);

// Both predict the current macroblock of slotC from slotB.
void gmcPredictMacroblock(DecoderInstance& instance);
inline void gmcPredictMacroblockStatic(DecoderInstance& instance) {
    copyColocatedMacroblock(instance, instance.slotB, instance.slotC);
}

}  // namespace qumo::mpeg4
