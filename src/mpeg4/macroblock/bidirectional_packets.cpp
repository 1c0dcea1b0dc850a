// The macroblocks of B-VOPs. This layer has no failure: whatever the bits, it completes a macroblock.

#include "mpeg4/macroblock/macroblock_steps.h"
#include "mpeg4/macroblock/motion_vectors.h"
#include "mpeg4/macroblock/packets.h"
#include "mpeg4/motion/prediction.h"

namespace qumo::mpeg4 {
namespace {

// Empty for an invalid code. Such a macroblock has no vectors and no prediction.
using ModeCode = std::optional<BMode>;

// decodeMotionVectorsB gets these vectors by reference, with the last values of the same direction
// still in them to predict from. They go back to zero at the start of a row and of a packet.
void resetVectorPredictors(Macroblock& mb) { mb.forward = mb.backward = {}; }

void skipMacroblock(DecoderInstance& instance) {
    copyForwardMacroblockB(instance);
    finishMacroblock(instance);
}

// Direct mode predicts by fields where the co-located macroblock did.
void inheritFieldPrediction(DecoderState& state) {
    Macroblock& mb = state.mb;
    const FieldPrediction& colocated = state.maps.mbFieldPrediction(mb.x, mb.y);
    mb.fieldPrediction = colocated.used;
    mb.forwardFields = colocated.forwardFields;
    mb.backwardFields = {0, 1};
}

// An empty mode compares unequal to every BMode. After an invalid code the field flag is therefore
// read and, if it is set, the references of both directions.
void readInterlacedInfoB(Mpeg4BitReader& reader, DecoderState& state, ModeCode mode, int cbp) {
    Macroblock& mb = state.mb;
    if (cbp != 0) mb.fieldDct = reader.getFlag();
    // Direct mode sends no field flag of its own, so it must leave before the next read.
    if (mode == BMode::Direct) return inheritFieldPrediction(state);

    mb.fieldPrediction = reader.getFlag();
    if (!mb.fieldPrediction) return;
    if (mode != BMode::Backward) mb.forwardFields = readFieldReferences(reader);
    if (mode != BMode::Forward) mb.backwardFields = readFieldReferences(reader);
}

void readVectors(Mpeg4BitReader& reader, DecoderState& state, BMode mode) {
    Macroblock& mb = state.mb;
    // Reading a delta does not touch the forward and backward vectors that later macroblocks
    // predict from.
    if (mode == BMode::Direct) {
        mb.directDelta = decodeDirectDelta(reader);
        return;
    }
    if (mode != BMode::Backward)
        decodeMotionVectorsB(reader, state.vop.vopFcodeForward, mb.fieldPrediction, mb.forward);
    if (mode != BMode::Forward)
        decodeMotionVectorsB(reader, state.vop.vopFcodeBackward, mb.fieldPrediction, mb.backward);
}

void decodeDirectWithoutData(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    if (state.vol.interlaced) inheritFieldPrediction(state);
    // An earlier macroblock may have left its delta here.
    state.mb.directDelta = {};
    if (!state.profile.enabled()) predictMacroblockB(instance, BMode::Direct);
    finishMacroblock(instance);
}

void decodeMacroblockB(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    Mpeg4BitReader& reader = instance.reader;
    if (state.mb.x == 0) resetVectorPredictors(state.mb);
    // Such a macroblock has no bits in the B-VOP, so this test must come before the first read. In
    // an S-VOP, one that was not coded may have followed the global motion instead of standing
    // still, so here its data is read as usual.
    if (state.maps.mbNotCoded(state.mb.x, state.mb.y) && state.vop.prevRefCodingType != VopType::S) {
        return skipMacroblock(instance);
    }

    // modb: 1 for no data at all, 01 for a mode, 00 for a mode and a pattern.
    if (reader.getFlag()) return decodeDirectWithoutData(instance);
    const bool hasPattern = !reader.getFlag();
    const ModeCode mode = kCodeLookup<kBModeCodes, 4>.read(reader);
    const int cbp = hasPattern ? readInt(reader, kBlocksPerMacroblock) : 0;
    if (mode != BMode::Direct && cbp != 0) {
        changeQuantiser(state.vop, kCodeLookup<kDbquantCodes, 2>.read(reader).value_or(0));
    }
    if (state.vol.interlaced) readInterlacedInfoB(reader, state, mode, cbp);

    const bool reconstruct = !state.profile.enabled();
    // After an invalid mode the residual is still read, which takes the reader past its bits, and
    // is added to what the picture already holds.
    if (mode) {
        readVectors(reader, state, *mode);
        if (reconstruct) predictMacroblockB(instance, *mode);
    }
    if (cbp != 0) decodeResidualRegardless(instance, cbp, reconstruct);
    finishMacroblock(instance);
}

}  // namespace

void decodeCombinedPacketB(DecoderInstance& instance) {
    resetVectorPredictors(instance.state.mb);
    decodeCombinedPacket<decodeMacroblockB>(instance);
}

// Reads no bits. The loop ends only because finishing a macroblock moves mb.index on.
void skipMacroblocksB(DecoderInstance& instance, int end) {
    while (instance.state.mb.index < end) skipMacroblock(instance);
}

}  // namespace qumo::mpeg4
