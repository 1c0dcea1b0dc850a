#include "mpeg4/vop_layer.h"

#include <algorithm>

#include "mpeg4/headers/vop_parser.h"
#include "mpeg4/macroblock/macroblock_steps.h"
#include "mpeg4/macroblock/packets.h"
#include "mpeg4/motion/prediction.h"

namespace qumo::mpeg4 {
namespace {

// Hides from prediction the macroblocks that border on a packet from before.
void markMacroblocksLost(DecoderState& state, int firstOfPacket) {
    const int width = state.geometry.mbWidth;
    const int row = firstOfPacket / width;
    std::fill_n(&state.maps.mbTypes(0, row - 1), width, MbType::Unavailable);
    std::fill_n(&state.maps.mbTypes(0, row), firstOfPacket % width, MbType::Unavailable);
}

void searchResyncMarker(DecoderInstance& instance) {
    while (instance.reader.bitsLeft() > 0 && !resyncMarkerFollows(instance)) instance.reader.skip(1);
}

// False when the rest of the packet is of no use.
bool decodePacket(DecoderInstance& instance) {
    const bool partitioned = instance.state.vol.dataPartitioned;
    switch (instance.state.vop.vopCodingType) {
        case VopType::I:
            if (partitioned) return decodeVideoPacketI(instance);
            decodeCombinedPacketI(instance);
            break;
        case VopType::P:
        case VopType::S:
            if (partitioned) return decodeVideoPacketP(instance);
            decodeCombinedPacketP(instance);
            break;
        case VopType::B: decodeCombinedPacketB(instance); break;
    }
    return true;
}

// Only a data-partitioned layer goes by the packet's macroblock number; the others continue where they are.
void startPacket(DecoderInstance& instance, int macroblockNumber) {
    DecoderState& state = instance.state;
    markMacroblocksLost(state, macroblockNumber);
    if (!state.vol.dataPartitioned) return;

    // Macroblocks of a B-VOP can take no bits, so going back would let a short chunk cost any amount of work.
    if (state.vop.vopCodingType == VopType::B) return skipMacroblocksB(instance, macroblockNumber);
    moveToMacroblock(state, macroblockNumber);
}

bool decodePackets(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    for (bool inPicture = true;;) {
        if (!inPicture || !decodePacket(instance)) searchResyncMarker(instance);
        if (!resyncMarkerFollows(instance)) return true;

        const VideoPacketHeader header = parseVideoPacketHeader(instance.reader, state);
        if (header.contradictsVop && state.vol.dataPartitioned) return false;
        inPicture = header.macroblockNumber < state.geometry.mbCount;
        if (inPicture) startPacket(instance, header.macroblockNumber);
    }
}

}  // namespace

bool decodeVopMacroblocks(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    state.mb = {};
    selectMcFunctions(instance);

    // Vectors of a short-header picture stay inside it, so it needs no edges.
    if (state.vol.shortVideoHeader) {
        state.profile.checkAllowed(Tool::ShortVideoHeader);
        decodeGobs(instance);
        return true;
    }
    if (!decodePackets(instance)) return false;
    if (state.vop.vopCodingType == VopType::B) {
        skipMacroblocksB(instance, state.geometry.mbCount);
    } else {
        extendReferenceEdges(instance);
    }
    return true;
}

}  // namespace qumo::mpeg4
