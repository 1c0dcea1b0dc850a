// The shape of the frame buffers.
#pragma once

#include <array>
#include <cstdint>

namespace qumo::mpeg4 {

inline constexpr int kMaxPictureSize = 2048;

// The samples around the macroblock area of a picture slot.
inline constexpr int kLumaBorder = 16;
inline constexpr int kChromaBorder = 8;

// The top-left samples of Y, U and V.
using Planes = std::array<uint8_t*, 3>;

// Fixed when the frame buffers are allocated, whatever size later headers announce.
struct Geometry {
    int frameWidth = 0;  // 1 to kMaxPictureSize
    int frameHeight = 0;
    int mbWidth = 0;
    int mbHeight = 0;
    int mbCount = 0;
    int mbNumberBits = 0;  // the length of macroblock_number
    int lumaStride = 0;
    int chromaStride = 0;
    int paddedLumaHeight = 0;  // with both borders

    // How far a prediction may start: the frame size or the macroblock area, as the encoder extended its edges.
    // User data may still widen them to the latter.
    int mvClipWidth = 0;
    int mvClipHeight = 0;
};

}  // namespace qumo::mpeg4
