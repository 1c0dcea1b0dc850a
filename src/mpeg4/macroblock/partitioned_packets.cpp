// Data-partitioned video packets. A packet sends the most important fields of all its macroblocks first, then a
// marker, the rest of their headers, and last their texture.

#include <span>

#include "mpeg4/macroblock/intra_prediction.h"
#include "mpeg4/macroblock/macroblock_steps.h"
#include "mpeg4/macroblock/motion_vectors.h"
#include "mpeg4/macroblock/packets.h"
#include "mpeg4/motion/global_motion.h"
#include "mpeg4/motion/prediction.h"

namespace qumo::mpeg4 {
namespace {

using PacketMacroblocks = std::span<PartitionedMacroblock>;

// dquant and, for an intra macroblock, the DC values that have their own codes.
void readQuantiserAndDc(Mpeg4BitReader& reader, VopHeader& vop, PartitionedMacroblock& entry) {
    readDquant(reader, vop, entry.type);
    entry.quantiser = static_cast<uint8_t>(vop.quantiser);
    if (!isIntra(entry.type) || !intraDcVlcUsed(vop)) return;
    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        entry.dcDifferentials[block] = static_cast<int16_t>(readIntraDc(reader, block));
    }
}

// ac_pred_flag and CBPY. Until here `cbp` holds the chroma bits alone.
void readPattern(Mpeg4BitReader& reader, PartitionedMacroblock& entry) {
    if (entry.type == MbType::NotCoded) return;
    entry.acPredFlag = isIntra(entry.type) && reader.getFlag();
    entry.cbp = static_cast<uint8_t>(readCbp(reader, {entry.type, entry.cbp}));
}

// These two read a macroblock's share of the first partition, or stuffing. False for an error.

bool readFirstPartitionI(DecoderInstance& instance, PartitionedMacroblock& entry) {
    const auto mcbpc = readMcbpcI(instance.reader);
    if (!mcbpc) return false;
    entry.type = mcbpc->type;
    entry.cbp = mcbpc->cbpc;
    if (entry.type == MbType::Stuffing) return true;
    recordMacroblock(instance.state, entry.type);
    readQuantiserAndDc(instance.reader, instance.state.vop, entry);
    return true;
}

bool readFirstPartitionP(DecoderInstance& instance, PartitionedMacroblock& entry) {
    DecoderState& state = instance.state;
    Mpeg4BitReader& reader = instance.reader;
    const auto mcbpc = reader.getFlag() ? Mcbpc{MbType::NotCoded, 0} : readMcbpcP(reader);
    if (!mcbpc) return false;
    entry.type = mcbpc->type;
    entry.cbp = mcbpc->cbpc;
    if (entry.type == MbType::Stuffing) return true;
    recordMacroblock(state, entry.type);

    // In a P-VOP global motion stands still.
    const bool sprite = state.vop.vopCodingType == VopType::S;
    entry.globalMotion = entry.type == MbType::NotCoded || (sprite && hasOneVector(entry.type) && reader.getFlag());
    if (entry.globalMotion) storeGlobalMotionVector(state);
    return entry.globalMotion || isIntra(entry.type) || decodeMotionVectorsP(reader, state);
}

// Reads up to and including the marker, and returns to the packet's first macroblock. Empty for an error.
template <bool (*ReadMacroblock)(DecoderInstance&, PartitionedMacroblock&)>
PacketMacroblocks readFirstPartition(DecoderInstance& instance, Code marker) {
    DecoderState& state = instance.state;
    const int first = state.mb.index;
    do {
        if (!macroblocksRemain(state)) return {};
        PartitionedMacroblock& entry = state.maps.packetMbInfo[state.mb.index] = {};
        if (!ReadMacroblock(instance, entry)) return {};
        if (entry.type != MbType::Stuffing) advanceMacroblock(state);
    } while (!accept(instance.reader, marker));

    const int end = state.mb.index;
    moveToMacroblock(state, first);
    return {state.maps.packetMbInfo.data() + first, state.maps.packetMbInfo.data() + end};
}

// In a P- or S-VOP a failed intra block does not end the packet.
bool decodeIntraTexture(DecoderInstance& instance, const PartitionedMacroblock& entry) {
    DecoderState& state = instance.state;
    state.mb.acPredFlag = entry.acPredFlag;
    resetIntraPredictors(state.maps, state.mb.x, state.mb.y);
    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        const bool complete =
            decodeBlockIntra(instance, block, isCoded(entry.cbp, block), entry.dcDifferentials[block]);
        if (!complete && state.vop.vopCodingType == VopType::I) return false;
    }
    return true;
}

bool decodeInterTexture(DecoderInstance& instance, const PartitionedMacroblock& entry) {
    (entry.globalMotion ? gmcPredictMacroblock : predictMacroblockP)(instance);
    return decodeResidual(instance, entry.cbp);
}

bool decodeTexture(DecoderInstance& instance, PacketMacroblocks macroblocks) {
    for (const PartitionedMacroblock& entry : macroblocks) {
        instance.state.mb.type = entry.type;
        instance.state.vop.quantiser = entry.quantiser;
        if (!(isIntra(entry.type) ? decodeIntraTexture : decodeInterTexture)(instance, entry)) return false;
        finishReferenceMacroblock(instance);
    }
    return !macroblocks.empty();
}

}  // namespace

bool decodeVideoPacketI(DecoderInstance& instance) {
    const PacketMacroblocks macroblocks = readFirstPartition<readFirstPartitionI>(instance, kDcMarker);
    for (PartitionedMacroblock& entry : macroblocks) readPattern(instance.reader, entry);
    return decodeTexture(instance, macroblocks);
}

bool decodeVideoPacketP(DecoderInstance& instance) {
    const PacketMacroblocks macroblocks = readFirstPartition<readFirstPartitionP>(instance, kMotionMarker);
    for (PartitionedMacroblock& entry : macroblocks) {
        readPattern(instance.reader, entry);
        readQuantiserAndDc(instance.reader, instance.state.vop, entry);
    }
    return decodeTexture(instance, macroblocks);
}

}  // namespace qumo::mpeg4
