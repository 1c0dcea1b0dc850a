/*
 * Turns the bits of a parameter set into a local SeqParameterSet or PicParameterSet and copies it
 * into the slot of its id once all reads have passed. A malformed set therefore leaves the stored
 * one as it was. The fields have no fixed positions, so each must be read or skipped in stream
 * order, including those whose values are thrown away. Reading stops early at features that make
 * the later fields irrelevant, and the fields not reached keep their defaults.
 */
#include "h264/parameter_sets.h"

#include <algorithm>

#include "h264/quantiser.h"
#include "h264/syntax_element.h"

namespace qumo::h264 {
namespace {

// The profiles whose sequence parameter sets have chroma_format_idc and the fields that follow it.
constexpr uint8_t kHighProfiles[] = {44, 83, 86, 100, 110, 118, 122, 128, 134, 135, 138, 139, 144, 244};

// Bounds for both frameNumBits and orderCountLsbBits. They keep maxFrameNum() between 16 and
// 65536, so the shifts by these widths stay well inside an int.
constexpr int kMinCounterBits = 4;
constexpr int kMaxCounterBits = 16;
constexpr int kMaxSliceGroups = 8;
// The stream codes the initial QP as its distance from 26.
constexpr int kMiddleQp = 26;
constexpr int kMaxChromaQpOffset = 12;

// The type comes first because it decides what follows: a width for Explicit, a list of offsets
// for Cyclic, nothing for FromFrameNum.
bool parseOrderCountFields(SeqParameterSet& sps, RbspReader& reader) {
    if (!readUnsigned(reader, sps.orderCountType, 0, static_cast<int>(OrderCountType::FromFrameNum))) return false;
    if (sps.orderCountType == OrderCountType::Explicit) {
        return readUnsigned(reader, sps.orderCountLsbBits, kMinCounterBits, kMaxCounterBits);
    }
    if (sps.orderCountType == OrderCountType::Cyclic) {
        sps.deltaOrderAlwaysZero = reader.getFlag();
        sps.offsetForNonRefPic = reader.readSe();
        sps.offsetForBottomField = reader.readSe();
        // The length is checked against the array before the loop runs, so that the loop cannot
        // write past its 255 entries.
        if (!readUnsigned(reader, sps.orderCycleLength, 0, sps.offsetForRefFrame.size())) return false;
        for (int i = 0; i < sps.orderCycleLength; ++i) sps.offsetForRefFrame[i] = reader.readSe();
    }
    return true;
}

// An absurd extent is cut to one that is still out of range, but safe to compute with.
int readExtent(RbspReader& reader) {
    // The stream holds the number of macroblocks less one, so 119 gives 1920 samples. The minimum
    // is taken before the addition, since 4294967295 + 1 would wrap to zero. The largest result,
    // 16 * 544 = 8704, is one macroblock more than sizeInRange() accepts.
    return 16 * static_cast<int>(std::min<uint32_t>(reader.readUe(), kMaxSideMbs) + 1);
}

bool parseSequenceFields(SeqParameterSet& sps, RbspReader& reader) {
    if (!readUnsigned(reader, sps.frameNumBits, kMinCounterBits, kMaxCounterBits) ||
        !parseOrderCountFields(sps, reader) || !readUnsigned(reader, sps.numRefFrames, 0, kMaxReferenceFrames)) {
        return false;
    }
    reader.skip(1);  // gaps_in_frame_num_value_allowed_flag
    sps.width = readExtent(reader);
    sps.height = readExtent(reader);
    sps.frameMbsOnly = reader.getFlag();
    if (!sps.frameMbsOnly) {
        // Here the stream counts the height in pairs of macroblock rows: a coded 33 gives 544,
        // doubled to 1088.
        sps.height *= 2;
        sps.mbAdaptiveFrameField = reader.getFlag();
    }
    return true;
}

// A second chroma offset equal to the first needs no High-profile tool. When a flag has already
// settled the answer, the rest of the extension is left unread.
bool extensionUsesHighProfileTools(const PicParameterSet& pps, RbspReader& reader) {
    const bool transform8x8 = reader.getFlag();
    const bool scalingMatrix = reader.getFlag();
    return transform8x8 || scalingMatrix || reader.readSe() != pps.chromaQpIndexOffset;
}

bool parsePictureFields(PicParameterSet& pps, RbspReader& reader) {
    pps.cabac = reader.getFlag();
    pps.picOrderPresent = reader.getFlag();
    int groups = 0;
    if (!readUnsigned(reader, groups, 1, kMaxSliceGroups)) return false;
    pps.sliceGroups = groups > 1;
    // Still a success: the set is stored with sliceGroups on, and the fields below keep their
    // defaults.
    if (pps.sliceGroups) return true;

    if (!readUnsigned(reader, pps.numRefIdxActive, 1, kMaxListEntries)) return false;
    reader.readUe();  // num_ref_idx_l1_active_minus1
    pps.weightedPrediction = reader.getFlag();
    reader.skip(2);  // weighted_bipred_idc
    if (!readSigned(reader, pps.initialQp, 0, kMaxQp, kMiddleQp)) return false;
    reader.readSe();  // pic_init_qs_minus26
    if (!readSigned(reader, pps.chromaQpIndexOffset, -kMaxChromaQpOffset, kMaxChromaQpOffset)) return false;
    pps.filterControlPresent = reader.getFlag();
    pps.constrainedIntraPred = reader.getFlag();
    pps.redundantPicCntPresent = reader.getFlag();
    // The extension is optional, so it is looked for only when data remains before the trailing
    // bits.
    pps.highProfile = reader.moreData() && extensionUsesHighProfileTools(pps, reader);
    return true;
}

}  // namespace

DecoderResult parseSeqParameterSet(ParameterSets& sets, RbspReader& reader) {
    SeqParameterSet sps;
    sps.highProfile = std::ranges::count(kHighProfiles, reader.get(8)) != 0;
    reader.skip(16);  // the constraint flags and level_idc
    int id = 0;
    if (!readUnsigned(reader, id, 0, sets.sequence.size() - 1)) return RESULT_INVALID;
    // One test for overrunning at the end covers the flags and skipped fields too, whose reads
    // report no failure of their own.
    if ((!sps.highProfile && !parseSequenceFields(sps, reader)) || reader.overran()) return RESULT_INVALID;
    sets.sequence[id] = sps;
    return sps.highProfile ? RESULT_NOT_SUPPORTED : RESULT_OK;
}

DecoderResult parsePicParameterSet(ParameterSets& sets, RbspReader& reader) {
    PicParameterSet pps;
    int id = 0;
    // The sequence set's id is checked for range but not for presence, so a picture set may arrive
    // before the sequence set it names.
    if (!readUnsigned(reader, id, 0, sets.picture.size() - 1) ||
        !readUnsigned(reader, pps.spsId, 0, sets.sequence.size() - 1) || !parsePictureFields(pps, reader) ||
        reader.overran()) {
        return RESULT_INVALID;
    }
    sets.picture[id] = pps;
    return pps.highProfile ? RESULT_NOT_SUPPORTED : RESULT_OK;
}

}  // namespace qumo::h264
