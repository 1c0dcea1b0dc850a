// What the header of the current VOP says, and the times of the VOPs around it.
#pragma once

#include <array>
#include <cstdint>

#include "mpeg4/core/macroblock.h"

namespace qumo::mpeg4 {

// The values of vop_coding_type.
enum class VopType { I, P, B, S };

inline constexpr int kMaxWarpingPoints = 3;
using SpriteTrajectory = std::array<MotionVector, kMaxWarpingPoints>;

struct VopHeader {
    VopType vopCodingType = VopType::I;
    VopType lastCodedType = VopType::I;      // of the last VOP that was coded, this one included
    VopType prevRefCodingType = VopType::I;  // of the last coded reference before this VOP
    bool vopCoded = false;

    int roundingType = 0;
    int intraDcVlcThr = 0;
    bool topFieldFirst = false;
    bool alternateVerticalScanFlag = false;
    SpriteTrajectory spriteTrajectory{};
    int vopFcodeForward = 1;
    int vopFcodeBackward = 1;
    int resyncMarkerLength = 17;

    // Packet headers and macroblocks change it as they go. 1 to 31; only the older family lets 0 through.
    int quantiser = 1;
};

inline constexpr int32_t kNoTime = -1;

// Times are in ticks of the layer's resolution. They come from the stream: any value is possible, and they wrap.
struct VopTimes {
    int32_t timeBaseSeconds = 0;
    int32_t refTimeBaseSeconds = 0;  // before the last reference added its own; B-VOPs count from here
    bool refVopCoded = false;
    int32_t futureRefTime = kNoTime;
    int32_t pastRefTime = kNoTime;

    // From the past reference to the B-VOP and to the future reference; then the same in field periods.
    int32_t trb = 0;
    int32_t trd = 0;
    int32_t trbField = 0;
    int32_t trdField = 0;
    int32_t bFrameTimeUnit = kNoTime;  // the frame period, once an interlaced B-VOP has measured it
};

}  // namespace qumo::mpeg4
