/*
 * Parses a slice header strictly in bitstream order, so no step can be moved without misreading
 * the ones after it. parseSliceStart finds the parameter sets, turns away unsupported tools and
 * reads what identifies the picture; parseSliceHeader runs it first and then parseSliceRest for
 * the lists, marking, qp and filter. The helpers return false for a value out of range, which
 * becomes RESULT_INVALID.
 */
#include "h264/slice_header.h"

#include <algorithm>

#include "h264/quantiser.h"
#include "h264/syntax_element.h"

namespace qumo::h264 {
namespace {

constexpr int kSliceTypes = 5;  // each has a second number, which promises that the whole picture is of that type
constexpr int kMaxPicNumDifference = 1 << 16;
constexpr int kMaxHalfFilterOffset = 6;

// Needs pps, sps and type to be set. parseSliceRest relies on this refusal: it has no step for the
// prediction weights, the CABAC table choice or a second reference list. Weighted prediction is no
// obstacle to an intra slice, which carries no weights.
bool usesUnsupportedTool(const SliceHeader& header) {
    const PicParameterSet& pps = *header.pps;
    return header.sps->highProfile || header.sps->mbAdaptiveFrameField || pps.highProfile || pps.cabac ||
           pps.sliceGroups || header.type == SliceType::B || (pps.weightedPrediction && header.hasInterMacroblocks());
}

void parseOrderCountFields(SliceHeader& header, RbspReader& reader) {
    const SeqParameterSet& sps = *header.sps;
    if (sps.orderCountType == OrderCountType::Explicit) {
        header.picture.orderCountLsb = static_cast<int>(reader.get(sps.orderCountLsbBits));
    } else if (sps.orderCountType == OrderCountType::Cyclic && !sps.deltaOrderAlwaysZero) {
        header.picture.deltaOrderCount = reader.readSe();
    } else {
        // The bottom field's delta is present only after one of the two fields above, so it must
        // not be read here.
        return;
    }
    if (header.pps->picOrderPresent) header.picture.deltaOrderCountBottom = reader.readSe();
}

bool parseRefPicListReordering(SliceHeader& header, RbspReader& reader) {
    if (!reader.getFlag()) return true;
    for (;;) {
        ReorderingCommand command{};
        if (!readUnsigned(reader, command.op, 0, static_cast<int>(ReorderingOp::End))) return false;
        // The commands may not outnumber the active entries, so numRefIdxActive has to be known
        // before this runs.
        if (command.op == ReorderingOp::End) return std::ssize(header.reordering.all()) <= header.numRefIdxActive;
        if (!readUnsigned(reader, command.argument, 0, header.sps->maxFrameNum() - 1)) return false;
        // A full list ends the loop, so damaged data cannot keep it running.
        if (!header.reordering.append(command)) return false;
    }
}

bool parseReferenceListFields(SliceHeader& header, RbspReader& reader) {
    header.numRefIdxActive = header.pps->numRefIdxActive;
    // The count from the picture parameter set stands unless the slice overrides it. A code of 0
    // means one entry.
    if (reader.getFlag() && !readUnsigned(reader, header.numRefIdxActive, 1, kMaxListEntries)) return false;
    return parseRefPicListReordering(header, reader);
}

// MakeLongTerm takes both arguments, the difference first; DropAll takes none. The caller must
// deal with End beforehand, because namesLongTerm would be true for it. The index may equal
// kMaxReferenceFrames, since LimitLongTerm gives the first index out of use.
bool parseMarkingArguments(MarkingCommand& command, RbspReader& reader) {
    const bool namesShortTerm = command.op == MarkingOp::DropShortTerm || command.op == MarkingOp::MakeLongTerm;
    const bool namesLongTerm = command.op != MarkingOp::DropShortTerm && command.op != MarkingOp::DropAll;
    return (!namesShortTerm || readUnsigned(reader, command.picNumDifference, 1, kMaxPicNumDifference)) &&
           (!namesLongTerm || readUnsigned(reader, command.longTermIndex, 0, kMaxReferenceFrames));
}

bool parseDecRefPicMarking(ReferenceMarking& marking, bool idr, RbspReader& reader) {
    if (idr) {
        reader.skip(1);  // no_output_of_prior_pics_flag
        marking.longTermIdr = reader.getFlag();
        return true;
    }
    marking.adaptive = reader.getFlag();
    if (!marking.adaptive) return true;
    for (;;) {
        MarkingCommand command{};
        if (!readUnsigned(reader, command.op, 0, static_cast<int>(MarkingOp::MakeCurrentLongTerm))) return false;
        if (command.op == MarkingOp::End) return true;
        if (!parseMarkingArguments(command, reader) || !marking.commands.append(command)) return false;
    }
}

bool parseFilterSettings(FilterSettings& filter, RbspReader& reader) {
    if (!readUnsigned(reader, filter.edges, 0, static_cast<int>(FilteredEdges::WithinSlice))) return false;
    if (filter.edges == FilteredEdges::None) return true;
    // The stream carries half of each offset: a code of -3 is stored as -6, and the limits of 6
    // become 12. With filtering off neither offset is present, and both keep their defaults.
    for (int8_t* offset : {&filter.offsetA, &filter.offsetB}) {
        int half = 0;
        if (!readSigned(reader, half, -kMaxHalfFilterOffset, kMaxHalfFilterOffset)) return false;
        *offset = static_cast<int8_t>(2 * half);
    }
    return true;
}

bool parseSliceRest(SliceHeader& header, RbspReader& reader) {
    if (header.hasInterMacroblocks() && !parseReferenceListFields(header, reader)) return false;
    if (header.picture.isReference && !parseDecRefPicMarking(header.marking, header.picture.idr, reader)) return false;
    // The stream holds a difference from initialQp. With 26 there, 5 gives 31, while -30 is
    // refused because it lies below 0 - 26.
    if (!readSigned(reader, header.qp, 0, kMaxQp, header.pps->initialQp)) return false;
    if (header.type == SliceType::SP) reader.skip(1);                                   // sp_for_switch_flag
    if (header.type == SliceType::SP || header.type == SliceType::SI) reader.readSe();  // slice_qs_delta
    if (header.pps->filterControlPresent && !parseFilterSettings(header.filter, reader)) return false;
    // The reads above do not test for the end of the data one by one, so a truncated header is
    // caught here.
    return !reader.overran();
}

}  // namespace

bool ReferenceMarking::dropsAll() const {
    const auto all = commands.all();
    return std::any_of(all.begin(), all.end(), [](const MarkingCommand& c) { return c.op == MarkingOp::DropAll; });
}

DecoderResult parseSliceStart(SliceHeader& header, const NalUnit& unit, const ParameterSets& sets, RbspReader& reader) {
    header.firstMb = reader.readUe();
    int type = 0;
    int ppsId = 0;
    if (!readUnsigned(reader, type, 0, 2 * kSliceTypes - 1) ||
        !readUnsigned(reader, ppsId, 0, sets.picture.size() - 1)) {
        return RESULT_INVALID;
    }
    const auto& pps = sets.picture[ppsId];
    if (!pps) return RESULT_INVALID;
    const auto& sps = sets.sequence[pps->spsId];
    if (!sps) return RESULT_INVALID;
    header.type = static_cast<SliceType>(type % kSliceTypes);
    header.pps = &*pps;
    header.sps = &*sps;
    if (usesUnsupportedTool(header)) return RESULT_NOT_SUPPORTED;

    header.picture.idr = unit.type == NalType::IdrSlice;
    header.picture.isReference = unit.isReference;
    header.picture.frameNum = static_cast<int>(reader.get(sps->frameNumBits));
    // The flag exists only when the sequence allows fields; the short circuit keeps the reader
    // from consuming a bit that belongs to the next element.
    const bool fieldPicture = !sps->frameMbsOnly && reader.getFlag();
    if (fieldPicture) return RESULT_NOT_SUPPORTED;
    if (header.picture.idr) header.picture.idrPicId = reader.readUe();
    parseOrderCountFields(header, reader);
    header.redundant = pps->redundantPicCntPresent && reader.readUe() != 0;
    return reader.overran() ? RESULT_INVALID : RESULT_OK;
}

DecoderResult parseSliceHeader(SliceHeader& header, const NalUnit& unit, const ParameterSets& sets,
                               RbspReader& reader) {
    const DecoderResult result = parseSliceStart(header, unit, sets, reader);
    if (result != RESULT_OK) return result;
    return parseSliceRest(header, reader) ? RESULT_OK : RESULT_INVALID;
}

}  // namespace qumo::h264
