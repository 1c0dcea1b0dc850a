// Sequence and picture parameter sets (clauses 7.3.2.1 and 7.3.2.2), as far as decoding depends on them. The cropping
// rectangle and the VUI, which end a sequence parameter set, have no effect on the output and are left unread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/rbsp_reader.h"
#include "qumo/decoder.h"

namespace qumo::h264 {

// The largest frame of levels 5.1 and 5.2 (ISO/IEC 14496-10, Table A-1), in either orientation: 36864 macroblocks,
// and no side longer than Sqrt(8 * 36864) of them (clause A.3.1). The buffer's 18 pictures of that size, with their
// margins, take about 270 MB, which leaves a 32-bit process room for the rest; every size computed from them fits
// in 31 bits.
inline constexpr int kMaxMacroblocks = 36864;
inline constexpr int kMaxSideMbs = 543;
inline constexpr int kMaxReferenceFrames = 16;
inline constexpr int kMaxListEntries = 32;

enum class OrderCountType : uint8_t { Explicit, Cyclic, FromFrameNum };

struct SeqParameterSet {
    bool highProfile = false;  // then none of the other fields was read

    int frameNumBits = 0;
    int numRefFrames = 0;

    OrderCountType orderCountType = OrderCountType::Explicit;
    int orderCountLsbBits = 0;
    bool deltaOrderAlwaysZero = false;
    int32_t offsetForNonRefPic = 0;
    int32_t offsetForBottomField = 0;
    int orderCycleLength = 0;
    std::array<int32_t, 255> offsetForRefFrame{};

    int width = 0;  // of a frame, in luma samples
    int height = 0;
    bool frameMbsOnly = true;
    bool mbAdaptiveFrameField = false;

    int maxFrameNum() const { return 1 << frameNumBits; }
    bool sizeInRange() const {
        return width <= 16 * kMaxSideMbs && height <= 16 * kMaxSideMbs && width / 16 * (height / 16) <= kMaxMacroblocks;
    }
};

struct PicParameterSet {
    uint8_t spsId = 0;
    bool cabac = false;
    bool picOrderPresent = false;
    bool sliceGroups = false;  // then none of the fields below was read
    int numRefIdxActive = 1;
    bool weightedPrediction = false;
    int initialQp = 0;
    int chromaQpIndexOffset = 0;
    bool filterControlPresent = false;
    bool constrainedIntraPred = false;
    bool redundantPicCntPresent = false;
    bool highProfile = false;  // its extension turns on a tool of the High profiles
};

struct ParameterSets {
    std::array<std::optional<SeqParameterSet>, 32> sequence;
    std::array<std::optional<PicParameterSet>, 256> picture;
};

// Each replaces the set stored under the same id. The result is RESULT_NOT_SUPPORTED for a High-profile set, which is
// stored so that its slices are refused too, and RESULT_INVALID for a malformed one, which changes nothing.
DecoderResult parseSeqParameterSet(ParameterSets& sets, RbspReader& reader);
DecoderResult parsePicParameterSet(ParameterSets& sets, RbspReader& reader);

}  // namespace qumo::h264
