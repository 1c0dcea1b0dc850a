// The macroblocks of I-, P- and S-VOPs without data partitioning.

#include "mpeg4/macroblock/intra_prediction.h"
#include "mpeg4/macroblock/macroblock_steps.h"
#include "mpeg4/macroblock/motion_vectors.h"
#include "mpeg4/macroblock/packets.h"
#include "mpeg4/motion/global_motion.h"
#include "mpeg4/motion/prediction.h"

namespace qumo::mpeg4 {
namespace {

void decodeIntraMacroblock(DecoderInstance& instance, Mcbpc mcbpc) {
    DecoderState& state = instance.state;
    Mpeg4BitReader& reader = instance.reader;
    // The order of these reads is that of the bitstream. The quantiser must be up to date before
    // the blocks, which take it from the VOP for their DC scale and dequantisation.
    state.mb.acPredFlag = reader.getFlag();
    if (state.mb.acPredFlag) state.profile.checkAllowed(Tool::AcDcPrediction);
    const int cbp = readCbp(reader, mcbpc);
    readDquant(reader, state.vop, mcbpc.type);
    if (state.vol.interlaced) state.mb.fieldDct = reader.getFlag();

    resetIntraPredictors(state.maps, state.mb.x, state.mb.y);
    const bool dcHasOwnCode = intraDcVlcUsed(state.vop);
    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        const int dcDifferential = dcHasOwnCode ? readIntraDc(reader, block) : 0;
        // A failed block leaves the macroblock unfinished, with the blocks before it already in
        // the picture.
        if (!decodeBlockIntra(instance, block, isCoded(cbp, block), dcDifferential)) return;
    }
    finishReferenceMacroblock(instance);
}

void readInterlacedInfo(Mpeg4BitReader& reader, DecoderState& state, int cbp, bool globalMotion) {
    Macroblock& mb = state.mb;
    if (cbp != 0) mb.fieldDct = reader.getFlag();
    const bool hasMotion = state.vop.vopCodingType == VopType::P || state.usesGmc();
    // The flag is read last because && stops at the first false operand: its bit is in the stream
    // only if all the other conditions hold.
    mb.fieldPrediction = hasMotion && hasOneVector(mb.type) && !globalMotion && reader.getFlag();
    if (!mb.fieldPrediction) return;
    mb.forwardFields = readFieldReferences(reader);
    // Kept for later B-VOPs, whose direct mode takes over the field prediction of the macroblock
    // at the same place.
    state.maps.mbFieldPrediction(mb.x, mb.y) = {true, mb.forwardFields};
}

// The vector is stored although none was sent, so that whatever later refers to this macroblock's
// motion finds one.
void predictByGlobalMotion(DecoderInstance& instance) {
    storeGlobalMotionVector(instance.state);
    gmcPredictMacroblock(instance);
}

void decodeInterMacroblock(DecoderInstance& instance, Mcbpc mcbpc) {
    DecoderState& state = instance.state;
    Mpeg4BitReader& reader = instance.reader;
    const bool oneVector = hasOneVector(mcbpc.type);
    // The choice of global motion is sent only for macroblocks with one vector in a VOP that uses
    // it; elsewhere no bit may be taken.
    const bool globalMotion = state.usesGmc() && oneVector && reader.getFlag();
    const int cbp = readCbp(reader, mcbpc);
    readDquant(reader, state.vop, mcbpc.type);
    if (state.vol.interlaced) readInterlacedInfo(reader, state, cbp, globalMotion);

    state.profile.checkAllowed(oneVector ? Tool::AdaptiveQuantisation : Tool::FourVectors);
    if (!globalMotion) {
        // An interlaced macroblock with one vector may turn out to have one for each field, which
        // needs the other reader. Four vectors are read alike in both cases.
        const auto decodeVectors = state.vol.interlaced && oneVector ? decodeInterlacedVectorsP : decodeMotionVectorsP;
        if (!decodeVectors(reader, state)) return;
    }
    // The prediction has to be in the picture first, because the residual is added on top of it.
    if (!state.profile.enabled()) (globalMotion ? predictByGlobalMotion : predictMacroblockP)(instance);
    if (cbp == 0 || decodeResidual(instance, cbp)) finishReferenceMacroblock(instance);
}

void decodeNotCodedMacroblock(DecoderInstance& instance) {
    DecoderState& state = instance.state;

    // The slot holds the picture before the reference. If the reference copied from there, it has the samples already.
    const bool inPlace =
        state.vop.prevRefCodingType == VopType::P && state.maps.mbTypes(state.mb.x, state.mb.y) == MbType::NotCoded;
    // Overwrites the type that inPlace was worked out from. Done earlier, it would make every
    // macroblock look as if the reference had not coded it either, and the copy would be left out
    // after any P-VOP.
    recordMacroblock(state, MbType::NotCoded);
    // With global motion, a macroblock without data still moves with the picture, so samples
    // already in the slot are of no use.
    if (state.usesGmc()) {
        predictByGlobalMotion(instance);
    } else if (!inPlace && !state.profile.enabled()) {
        gmcPredictMacroblockStatic(instance);
    }
    finishReferenceMacroblock(instance);
}

void decodeMacroblockI(DecoderInstance& instance) {
    const auto mcbpc = readMcbpcI(instance.reader);
    // An unreadable code is recorded as stuffing. Neither case finishes a macroblock, so the
    // position stays for the next code.
    recordMacroblock(instance.state, mcbpc ? mcbpc->type : MbType::Stuffing);
    if (!mcbpc) {
        instance.reader.skip(1);
    } else if (mcbpc->type != MbType::Stuffing) {
        decodeIntraMacroblock(instance, *mcbpc);
    }
}

void decodeMacroblockP(DecoderInstance& instance) {
    if (instance.reader.getFlag()) return decodeNotCodedMacroblock(instance);

    // An unreadable code counts as stuffing here too, but no extra bit is skipped.
    const Mcbpc mcbpc = readMcbpcP(instance.reader).value_or(Mcbpc{MbType::Stuffing, 0});
    recordMacroblock(instance.state, mcbpc.type);
    if (isIntra(mcbpc.type)) {
        decodeIntraMacroblock(instance, mcbpc);
    } else if (mcbpc.type != MbType::Stuffing) {
        decodeInterMacroblock(instance, mcbpc);
    }
}

}  // namespace

void decodeCombinedPacketI(DecoderInstance& instance) { decodeCombinedPacket<decodeMacroblockI>(instance); }
void decodeCombinedPacketP(DecoderInstance& instance) { decodeCombinedPacket<decodeMacroblockP>(instance); }

}  // namespace qumo::mpeg4
