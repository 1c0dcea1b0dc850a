// The slice header (clause 7.3.3).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "h264/macroblock.h"
#include "h264/nal_unit.h"
#include "h264/parameter_sets.h"

namespace qumo::h264 {

enum class SliceType : uint8_t { P, B, I, SP, SI };

// What all slices of a picture have in common, and no two successive pictures (clause 7.4.1.2.4).
struct PictureIdentity {
    bool idr = false;
    bool isReference = false;
    int frameNum = 0;
    uint32_t idrPicId = 0;
    int orderCountLsb = 0;
    int32_t deltaOrderCount = 0;
    int32_t deltaOrderCountBottom = 0;

    bool operator==(const PictureIdentity&) const = default;
};

enum class ReorderingOp : uint8_t { SubtractFromPicNum, AddToPicNum, LongTerm, End };

struct ReorderingCommand {
    ReorderingOp op;
    int argument;  // abs_diff_pic_num_minus1 or long_term_pic_num
};

enum class MarkingOp : uint8_t {
    End,
    DropShortTerm,
    DropLongTerm,
    MakeLongTerm,
    LimitLongTerm,
    DropAll,
    MakeCurrentLongTerm
};

struct MarkingCommand {
    MarkingOp op;
    int picNumDifference;  // from the current picture to the short-term picture meant
    int longTermIndex;     // for LimitLongTerm, the first index out of use
};

template <class Command, int Capacity>
class CommandList {
public:
    [[nodiscard]] bool append(const Command& command) {
        if (count_ == Capacity) return false;
        commands_[count_++] = command;
        return true;
    }

    std::span<const Command> all() const { return {commands_.data(), count_}; }

private:
    std::array<Command, Capacity> commands_{};
    size_t count_ = 0;
};

struct ReferenceMarking {
    bool longTermIdr = false;
    bool adaptive = false;
    CommandList<MarkingCommand, 4 * kMaxReferenceFrames> commands;  // no picture can be marked more than twice

    bool dropsAll() const;
};

struct SliceHeader {
    // Into the decoder's ParameterSets, where the next unit may replace them.
    const SeqParameterSet* sps = nullptr;
    const PicParameterSet* pps = nullptr;

    uint32_t firstMb = 0;
    SliceType type = SliceType::I;
    PictureIdentity picture;
    bool redundant = false;

    int numRefIdxActive = 0;
    CommandList<ReorderingCommand, kMaxListEntries> reordering;
    ReferenceMarking marking;
    int qp = 0;
    FilterSettings filter;

    bool hasInterMacroblocks() const { return type == SliceType::P || type == SliceType::SP; }
};

// The results of both are RESULT_NOT_SUPPORTED for a coding tool that this decoder lacks, and RESULT_INVALID for a
// malformed header or a missing parameter set. `sps` is set as soon as it is known.

// Reads up to redundant_pic_cnt, which lies within the first kMaxSliceStartBytes of the escaped unit.
inline constexpr size_t kMaxSliceStartBytes = 96;
DecoderResult parseSliceStart(SliceHeader& header, const NalUnit& unit, const ParameterSets& sets, RbspReader& reader);

DecoderResult parseSliceHeader(SliceHeader& header, const NalUnit& unit, const ParameterSets& sets, RbspReader& reader);

}  // namespace qumo::h264
