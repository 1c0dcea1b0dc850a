/*
 * Parses VOP headers and the headers of the video packets inside them, updating the VOP fields,
 * the times and the choice of global motion routines. A VOP header first settles type, time stamp
 * and vop_coded, and goes on to the remaining fields only for a coded VOP. Packet headers rely on
 * what it stored: the type and f_codes to compare with, and the marker length that follows from
 * the f_codes.
 */
#include "mpeg4/headers/vop_parser.h"

#include <algorithm>

#include "mpeg4/headers/complexity_estimation.h"
#include "mpeg4/headers/vop_fields.h"
#include "mpeg4/headers/vop_times.h"
#include "mpeg4/motion/global_motion.h"

namespace qumo::mpeg4 {
namespace {

void skipNewpredFields(Mpeg4BitReader& reader, const VolHeader& vol) {
    if (!vol.newpredEnable) return;
    // Three bits more than the time increment, at most 15: 5 gives 8, and 14 gives 15.
    const int idBits = std::min(vol.timeIncrementBits() + 3, 15);
    reader.skip(idBits);                            // vop_id
    if (reader.getFlag()) reader.skip(idBits + 1);  // vop_id_for_prediction, marker
}

bool decodeSpriteTrajectory(Mpeg4BitReader& reader, DecoderState& state) {
    int points = state.vol.noOfSpriteWarpingPoints;
    if (points > kMaxWarpingPoints) return false;

    SpriteTrajectory& trajectory = state.vop.spriteTrajectory;
    const bool markerAfterX = !state.encoder.has(Workaround::OldSpriteTrajectory);
    if (!readWarpingPoints(reader, std::span(trajectory).first(points), markerAfterX)) return false;

    // Last points that do not move add nothing to the transform, and a cheaper one serves.
    while (points > 0 && trajectory[points - 1] == MotionVector{}) --points;
    // With two points of which the second is zero, the routines for one are chosen; a zero point
    // before a moving one still counts.
    selectGmcRoutines(state, points);
    return true;
}

HeaderResult readSpriteFields(Mpeg4BitReader& reader, DecoderState& state) {
    const VolHeader& vol = state.vol;
    if (!vol.hasSprites()) return HeaderResult::Ok;
    if (!decodeSpriteTrajectory(reader, state)) return HeaderResult::Invalid;
    if (vol.spriteBrightnessChange) skipBrightnessChange(reader);
    if (vol.spriteEnable == SpriteMode::Gmc) return HeaderResult::Ok;

    state.unsupportedReason = UNSUPPORTED_STATIC_SPRITE;
    return HeaderResult::Unsupported;
}

// A forbidden f_code of 0 is not stored: a later header may end before its own.
bool readFcode(Mpeg4BitReader& reader, int& fcode) {
    const int value = readInt(reader, 3);
    if (value != 0) fcode = value;
    return value != 0;
}

bool readFcodes(Mpeg4BitReader& reader, VopHeader& vop) {
    // An I-VOP gives a marker of 17 bits, a P-VOP with f_code 3 one of 19, and a B-VOP with 2 and
    // 4 one of 20.
    int largest = 1;
    if (vop.vopCodingType != VopType::I) {
        if (!readFcode(reader, vop.vopFcodeForward)) return false;
        largest = vop.vopFcodeForward;
    }
    if (vop.vopCodingType == VopType::B) {
        if (!readFcode(reader, vop.vopFcodeBackward)) return false;
        largest = std::max(largest, vop.vopFcodeBackward);
    }
    vop.resyncMarkerLength = 16 + largest;
    return true;
}

// What follows vop_coded.
HeaderResult readCodedVopFields(Mpeg4BitReader& reader, DecoderState& state) {
    const VolHeader& vol = state.vol;
    VopHeader& vop = state.vop;
    const VopType type = vop.vopCodingType;

    skipNewpredFields(reader, vol);
    const bool hasRounding = vol.shape != LayerShape::BinaryOnly && (type == VopType::P || state.usesGmc());
    vop.roundingType = hasRounding ? readInt(reader, 1) : 0;
    // Resets the choice left by an earlier S-VOP; decodeSpriteTrajectory chooses again if this one
    // has a trajectory.
    selectGmcRoutines(state, 0);
    if (vol.shape != LayerShape::Rectangular) return HeaderResult::Ok;

    readVopComplexityEstimates(reader, vol, type);
    vop.intraDcVlcThr = readInt(reader, 3);
    if (vol.interlaced) {
        if (type == VopType::B) state.profile.checkAllowed(Tool::InterlacedBVop);
        vop.topFieldFirst = reader.getFlag();
        vop.alternateVerticalScanFlag = reader.getFlag();
    }
    if (type == VopType::S) {
        if (const HeaderResult result = readSpriteFields(reader, state); result != HeaderResult::Ok) return result;
    }
    vop.quantiser = readQuantiser(reader);
    if (!readFcodes(reader, vop)) return HeaderResult::Invalid;

    if (type == VopType::S) {
        // Without sprites the trajectory was not read and its limit not tested, and the count may
        // come from an earlier layer.
        if (vol.noOfSpriteWarpingPoints > kMaxWarpingPoints) return HeaderResult::Invalid;
        computeGmcParams(state);
    }
    return HeaderResult::Ok;
}

// The fields of the VOP header that a packet repeats. False when they differ.
bool readHeaderExtension(Mpeg4BitReader& reader, DecoderState& state) {
    VopHeader& vop = state.vop;
    const VopType type = vop.vopCodingType;
    readTimeStamp(reader, state.vol);
    if (static_cast<VopType>(reader.get(2)) != type) return false;
    if (state.vol.shape == LayerShape::BinaryOnly) return true;

    vop.intraDcVlcThr = readInt(reader, 3);
    if (state.usesGmc()) decodeSpriteTrajectory(reader, state);
    // Each f_code is read only for the types that carry it; a mismatch in the first leaves the
    // second unread.
    if (type != VopType::I && readInt(reader, 3) != vop.vopFcodeForward) return false;
    return type != VopType::B || readInt(reader, 3) == vop.vopFcodeBackward;
}

}  // namespace

HeaderResult parseVopHeader(Mpeg4BitReader& reader, DecoderState& state) {
    if (!findVopStartCode(reader)) return HeaderResult::Absent;

    VopHeader& vop = state.vop;
    const auto type = static_cast<VopType>(reader.get(2));
    vop.vopCodingType = type;
    const TimeStamp stamp = readTimeStamp(reader, state.vol);
    vop.vopCoded = reader.getFlag();
    // A B-VOP is timed from the past reference, while any other type takes over the newest
    // reference time, even if it is not coded.
    if (type == VopType::B) {
        state.profile.checkAllowed(Tool::BVop);
        placeBVop(state.times, stamp, state.vol);
    } else {
        placeReferenceVop(state.times, stamp, state.vol, vop.vopCoded);
    }
    if (!vop.vopCoded) {
        nextStartCode(reader);
        return HeaderResult::Ok;
    }

    // Must run before lastCodedType is replaced. In the order I, B, B, P the first B-VOP stores I,
    // which then stands through the P-VOP.
    if (vop.lastCodedType != VopType::B) vop.prevRefCodingType = vop.lastCodedType;
    vop.lastCodedType = type;
    return readCodedVopFields(reader, state);
}

VideoPacketHeader parseVideoPacketHeader(Mpeg4BitReader& reader, DecoderState& state) {
    // The marker length comes from readFcodes, so a coded VOP header must have been parsed before;
    // the marker's bits are not compared here.
    reader.skip(stuffingLength(reader) + state.vop.resyncMarkerLength);
    const int macroblockNumber = readInt(reader, state.geometry.mbNumberBits);
    if (state.vol.shape != LayerShape::BinaryOnly) state.vop.quantiser = readQuantiser(reader);
    // A differing extension ends the reading at once, but the quantiser is already replaced.
    if (reader.getFlag() && !readHeaderExtension(reader, state)) return {macroblockNumber, true};
    skipNewpredFields(reader, state.vol);
    return {macroblockNumber, false};
}

}  // namespace qumo::mpeg4
