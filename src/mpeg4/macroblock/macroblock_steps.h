// The steps that the macroblock layers of all kinds of VOP have in common.
#pragma once

#include <algorithm>
#include <optional>

#include "mpeg4/core/decoder_instance.h"
#include "mpeg4/macroblock/blocks.h"
#include "mpeg4/motion/global_motion.h"
#include "mpeg4/output/output_stage.h"
#include "mpeg4/tables/macroblock_codes.h"

namespace qumo::mpeg4 {

// Both consume nothing of an invalid code.
inline std::optional<Mcbpc> readMcbpcI(Mpeg4BitReader& reader) { return kCodeLookup<kMcbpcICodes, 6>.read(reader); }
inline std::optional<Mcbpc> readMcbpcP(Mpeg4BitReader& reader) { return kCodeLookup<kMcbpcPCodes, 7>.read(reader); }

// Reads CBPY and completes the coded block pattern. An invalid code counts every block as coded.
inline int readCbp(Mpeg4BitReader& reader, Mcbpc mcbpc) {
    const auto cbpy = kCodeLookup<kCbpyCodes, 6>.read(reader);
    if (!cbpy) return kAllBlocksCoded;
    return (isIntra(mcbpc.type) ? *cbpy : 15 - *cbpy) << 2 | mcbpc.cbpc;
}

inline void changeQuantiser(VopHeader& vop, int step) {
    vop.quantiser = std::clamp(vop.quantiser + step, kMinQuantiser, kMaxQuantiser);
}

// Only the types that have a dquant read one.
inline void readDquant(Mpeg4BitReader& reader, VopHeader& vop, MbType type) {
    if (hasDquant(type)) changeQuantiser(vop, kDquantSteps[reader.get(2)]);
}

inline FieldReferences readFieldReferences(Mpeg4BitReader& reader) {
    return {static_cast<uint8_t>(reader.get(1)), static_cast<uint8_t>(reader.get(1))};
}

// Enters the current macroblock of a reference VOP in the maps, as yet without motion.
inline void recordMacroblock(DecoderState& state, MbType type) {
    const int x = state.mb.x;
    const int y = state.mb.y;
    state.mb.type = type;
    state.maps.mbTypes(x, y) = type;
    state.maps.mbNotCoded(x, y) = type == MbType::NotCoded;
    state.maps.mbFieldPrediction(x, y).used = false;
    state.maps.mbMotion(x, y) = {};
}

inline void storeGlobalMotionVector(DecoderState& state) {
    state.maps.mbMotion(state.mb.x, state.mb.y).fill(gmcMotionVector(state));
}

inline void moveToMacroblock(DecoderState& state, int index) {
    state.mb.index = index;
    state.mb.x = index % state.geometry.mbWidth;
    state.mb.y = index / state.geometry.mbWidth;
}

inline void advanceMacroblock(DecoderState& state) {
    Macroblock& mb = state.mb;
    ++mb.index;
    if (++mb.x < state.geometry.mbWidth) return;
    mb.x = 0;
    ++mb.y;
}

inline bool macroblocksRemain(const DecoderState& state) { return state.mb.index < state.geometry.mbCount; }

// Hands a reconstructed macroblock to the output stage and moves on.
inline void finishMacroblock(DecoderInstance& instance) {
    postprocMacroblock(instance, instance.state.mb.x, instance.state.mb.y);
    advanceMacroblock(instance.state);
}

// The same in a reference VOP, which also keeps the quantiser.
inline void finishReferenceMacroblock(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    state.maps.mbQuant(state.mb.x, state.mb.y) = static_cast<uint8_t>(state.vop.quantiser);
    finishMacroblock(instance);
}

inline bool resyncMarkerFollows(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    return !state.vol.resyncMarkerDisable && checkResyncMarker(instance.reader, state.vop.resyncMarkerLength);
}

// Whether a packet ends here, between two macroblocks: at a start code, at a resync marker or with the chunk.
inline bool packetEnds(const DecoderInstance& instance) {
    // However long the stuffing, the zeros of all three cover the second byte.
    const Mpeg4BitReader& reader = instance.reader;
    if ((reader.peek() & 0x00FF0000) != 0) [[likely]]
        return false;
    return reader.bitsLeft() <= 0 || isAtVopEnd(reader) || resyncMarkerFollows(instance);
}

// Decodes the macroblocks of a packet that is not partitioned. Each call must consume bits or move on.
template <void (*DecodeMacroblock)(DecoderInstance&)>
void decodeCombinedPacket(DecoderInstance& instance) {
    while (macroblocksRemain(instance.state)) {
        DecodeMacroblock(instance);
        if (packetEnds(instance)) return;
    }
}

}  // namespace qumo::mpeg4
