// What a reader tells a writer of one VOP.
#pragma once

#include <array>

#include "mpeg4/core/vop_header.h"
#include "mpeg4/headers/vop_times.h"

namespace qumo::converter {

using mpeg4::MotionVector;
using mpeg4::VopType;

inline constexpr int kMaxWarpingPoints = 4;

struct FrameHeader {
    bool usable = false;  // whether the chunk has a VOP header that can be read; without one the rest means nothing

    VopType vopCodingType = VopType::I;
    mpeg4::TimeStamp timeStamp{};
    bool vopCoded = false;
    int vopRoundingType = 0;
    int intraDcVlcThr = 0;
    std::array<MotionVector, kMaxWarpingPoints> warpingPoints{};
    int vopQuant = 0;
    int vopFcodeForward = 1;

    // B-VOPs are plain MPEG-4 in a QM51 stream too.
    bool isConverted() const { return usable && vopCodingType != VopType::B; }
    bool hasMacroblocksToConvert() const { return isConverted() && vopCoded; }
};

}  // namespace qumo::converter
