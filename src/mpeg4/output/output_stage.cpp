/*
 * Steers a picture to the caller's buffer along one of two roads, chosen by yuvOutput. On the
 * macroblock road a row hook runs as decoding completes each row, and the finish hook does what
 * remains; on the picture road the finish hook does everything. beginOutput comes first in a call,
 * then beginPicture, the macroblocks and finishPicture. slotInBuffer remembers which picture slot
 * the buffer shows unaltered, so that a later P-VOP can leave out macroblocks that are already
 * there.
 */
#include "mpeg4/output/output_stage.h"

#include <utility>

#include "mpeg4/output/level_indicator.h"
#include "mpeg4/output/picture_filter.h"
#include "mpeg4/output/picture_writer.h"

namespace qumo::mpeg4 {
namespace {

// The grain state has a fixed greatest width, so raising the picture limit beyond it must stop the
// build.
static_assert(kMaxPictureSize <= postproc::WarmthState::kMaxWidth);

void writePostFrameRow(DecoderInstance& instance, int mbY) {
    DecoderState& state = instance.state;
    // The effects alter postFrame in place, so they must be finished on the row before it is
    // converted. Callers pass each row once, from the top down, as the grain requires.
    for (int mbX = 0; mbX < state.geometry.mbWidth; ++mbX) applyMbEffects(state, instance.postFrame, mbX, mbY);
    writeMacroblocks(state, instance.postFrame, 0, state.geometry.mbWidth, mbY);
}

// Each run of coded macroblocks is converted in one piece.
void writeCodedMacroblocks(DecoderState& state, int mbY) {
    const int mbWidth = state.geometry.mbWidth;
    int runStart = 0;
    for (int mbX = 0; mbX < mbWidth; ++mbX) {
        // With six macroblocks of which 2 and 3 are not coded, number 2 writes 0 to 2, number 3
        // finds an empty run, and the call after the loop writes 4 to 6.
        if (state.maps.mbTypes(mbX, mbY) != MbType::NotCoded) continue;
        if (runStart < mbX) writeMacroblocks(state, state.displayPicture, runStart, mbX, mbY);
        runStart = mbX + 1;
    }
    // If the last macroblock is not coded the run is empty, and writeRectangle returns on its zero
    // width.
    writeMacroblocks(state, state.displayPicture, runStart, mbWidth, mbY);
}

// ---- The macroblock road: what follows each decoded row ----

void postprocRowNone(DecoderInstance& instance, int mbY) {
    DecoderState& state = instance.state;
    if (state.output.hasEffects()) {
        // No filter flag is set here, so this only copies the row to postFrame. The effects must
        // not reach displayPicture, which may serve as a reference.
        PictureFilter(instance).deblockRows(mbY, mbY + 1);
        writePostFrameRow(instance, mbY);
    } else if (state.output.skipNotCoded) {
        writeCodedMacroblocks(state, mbY);
    } else {
        writeMacroblocks(state, state.displayPicture, 0, state.geometry.mbWidth, mbY);
    }
}

// A row is final once the top edges of the next have been filtered.
void postprocRowDeblock(DecoderInstance& instance, int mbY) {
    PictureFilter(instance).deblockRows(mbY, mbY + 1);
    // The row just filtered waits for the next call; the last row of the picture is written by
    // finishFrameDeblock.
    if (mbY > 0) writePostFrameRow(instance, mbY - 1);
}

// Writes nothing to the caller's buffer: finishFrameDeblockDering derings and converts once all
// rows have been through here.
void postprocRowDeblockDering(DecoderInstance& instance, int mbY) {
    const PictureFilter filter(instance);
    for (int mbX = 0; mbX < instance.state.geometry.mbWidth; ++mbX) {
        filter.deblockMacroblock(mbX, mbY);
        filter.measureMacroblock(mbX, mbY);
    }
}

// ---- The end of a picture: all the work of the picture road, and what is left of the macroblock road ----

void outputFrameCopy(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    if (state.output.hasEffects()) {
        copyToPostFrame(instance);
        outputFrame(state, instance.postFrame);
    } else {
        outputFrame(state, state.displayPicture);
    }
}

void finishFrameNone(DecoderInstance& instance) {
    // On the macroblock road the row hooks have already written the whole picture.
    if (instance.state.output.yuvOutput) outputFrameCopy(instance);
}

void finishFrameDeblock(DecoderInstance& instance) {
    if (instance.state.output.yuvOutput) {
        deblockPictureThreaded(instance);
    } else {
        writePostFrameRow(instance, instance.state.geometry.mbHeight - 1);
    }
}

void finishFrameDeblockDering(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    if (state.output.yuvOutput) {
        deringPictureThreaded(instance);
        return;
    }
    // Here deringing sees the effects of the macroblocks above and to the left.
    const PictureFilter filter(instance);
    for (int mbY = 0; mbY < state.geometry.mbHeight; ++mbY) {
        for (int mbX = 0; mbX < state.geometry.mbWidth; ++mbX) {
            filter.deringMacroblock(mbX, mbY);
            applyMbEffects(state, instance.postFrame, mbX, mbY);
        }
        // The row can be converted at once, because deringing the rows below changes nothing
        // outside their own blocks.
        writeMacroblocks(state, instance.postFrame, 0, state.geometry.mbWidth, mbY);
    }
}

// The two hooks are a pair: each finish hook relies on what its row hook has left undone, so they
// must be changed together.
void selectPostprocFunctions(OutputState& output) {
    if (output.postprocFlags & postproc::kDeringLuma) {
        output.postprocRowHook = postprocRowDeblockDering;
        output.frameFinishHook = finishFrameDeblockDering;
    } else if (output.postprocFlags != 0) {
        output.postprocRowHook = postprocRowDeblock;
        output.frameFinishHook = finishFrameDeblock;
    } else {
        output.postprocRowHook = postprocRowNone;
        output.frameFinishHook = finishFrameNone;
    }
}

// Leaves the whole picture to finishPicture.
void prepareOutput(OutputState& output, bool wanted) {
    output.outputWanted = wanted && output.outputBuffer != nullptr && output.outputBytesPerPixel != kUserOutput;
    // No macroblock has this number, so postprocMacroblock runs no row hook unless beginPicture
    // sets the counter to 0.
    output.nextMacroblock = -1;
    selectPostprocFunctions(output);
}

// A macroblock of a P-VOP that is not coded repeats the newest reference. Profile checking skips that copy.
bool bufferHoldsNotCodedMacroblocks(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    return state.output.slotInBuffer == instance.slotB[postproc::kPlaneY] && state.vop.vopCodingType == VopType::P &&
           !state.encoder.packedBitstream && !state.encoder.userDataFlagM && !state.profile.enabled();
}

}  // namespace

bool allocOutputBuffers(DecoderState& state) {
    const Geometry& geometry = state.geometry;
    // The grain kernel for single macroblocks is given no stride, so the stride has to be set here
    // before any picture is output.
    warmthReset(state.output.warmth, geometry.lumaStride, 16, 16);
    placeLogo(state.output.logoRect, geometry.frameWidth, geometry.frameHeight);
    return allocDeringGrids(state.output.deringGrids, geometry.frameWidth, geometry.frameHeight);
}

void beginOutput(DecoderState& state, uint8_t* buffer, int stride) {
    OutputState& output = state.output;
    // A call without a buffer, such as a look at the headers, writes nothing, so the next buffer cannot be its again.
    output.outputBufferReused = buffer != nullptr && buffer == output.outputBuffer;
    // With another stride the rows lie elsewhere in the buffer, so the old pixels cannot be kept
    // even at the same address.
    if (!output.outputBufferReused || stride != output.outputStride) output.slotInBuffer = nullptr;
    output.outputBuffer = buffer;
    output.outputStride = stride;
    output.lastWrittenPicture = {};
}

void preferMacroblockRoad(DecoderState& state) {
    // Relies on outputBufferReused, so beginOutput must have run for this call.
    if (state.output.outputBufferReused) state.output.yuvOutput = false;
}

void beginPicture(DecoderInstance& instance, bool wanted) {
    DecoderState& state = instance.state;
    OutputState& output = state.output;
    prepareOutput(output, wanted);
    // Rows can follow the decoding only if the picture shown is the one being decoded. Otherwise
    // the counter stays at -1 and finishPicture runs the row hooks itself.
    if (output.outputWanted && !output.yuvOutput && state.displayPicture == state.decodePicture) {
        output.nextMacroblock = 0;
    }
    // Reads slotInBuffer, so it must come before the reset below.
    output.skipNotCoded = bufferHoldsNotCodedMacroblocks(instance);
    // Either the buffer or a slot is about to change.
    output.slotInBuffer = nullptr;
}

void finishPicture(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    OutputState& output = state.output;
    if (!output.outputWanted) return;

    // The counter reaches mbCount only if every macroblock came in order: 22 by 18 macroblocks
    // must leave it at 396.
    if (!output.yuvOutput && output.nextMacroblock != state.geometry.mbCount) {
        output.skipNotCoded = false;
        // Rows that were already done are simply done again. The hooks refill postFrame from
        // displayPicture, so the effects do not pile up on samples that had them before.
        for (int mbY = 0; mbY < state.geometry.mbHeight; ++mbY) output.postprocRowHook(instance, mbY);
    }
    output.frameFinishHook(instance);
    // Drawn after the finish hook, which would otherwise write the picture over it.
    if (output.showPostprocLevel) (output.yuvOutput ? drawPostprocIndicator : drawDebugBar)(state);

    const bool plain = output.postprocFlags == 0 && !output.hasEffects() && !output.showPostprocLevel;
    // Filters, effects or a level bar make the buffer differ from the slot, and then the next
    // picture must be written in full.
    output.slotInBuffer = plain ? state.displayPicture[postproc::kPlaneY] : nullptr;
}

void postprocessPictureThreaded(DecoderInstance& instance) {
    // Leaves the counter at -1, so on the macroblock road finishPicture runs every row.
    prepareOutput(instance.state.output, true);
    finishPicture(instance);
}

void swapReferenceFrames(DecoderState& state) {
    std::swap(state.output.deringGrids.strength, state.output.deringGrids.previousStrength);
}

}  // namespace qumo::mpeg4
