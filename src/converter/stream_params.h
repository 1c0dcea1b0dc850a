// All that the converter remembers of a stream from one chunk to the next.
#pragma once

#include "family311/picture_header.h"
#include "mpeg4/core/encoder_identity.h"
#include "mpeg4/core/geometry.h"
#include "mpeg4/core/vol_header.h"

namespace qumo::converter {

using mpeg4::SpriteMode;

// The flag planes of QM51 cannot be narrower.
inline constexpr int kMinMacroblockColumns = 2;

inline constexpr int kDefaultQuantPrecision = 5;
inline constexpr int kDefaultTimeResolution = 30000;

struct StreamParams {
    // From the caller, until a layer header gives them.
    int frameWidth = 0;
    int frameHeight = 0;

    // From the video object layer header.
    mpeg4::VolHeader vol{};
    int quantPrecision = kDefaultQuantPrecision;
    bool reducedResolutionVopEnable = false;

    mpeg4::EncoderIdentity encoder{};  // the version and build, from user data

    family311::PictureHeader olderFamily{};  // its slice code and rounding outlast a picture

    int mbColumns() const { return (frameWidth + 15) / 16; }
    int mbRows() const { return (frameHeight + 15) / 16; }

    bool isTooNarrow() const { return frameWidth <= 16 * (kMinMacroblockColumns - 1); }
    bool hasUsableSize() const {
        return !isTooNarrow() && frameWidth <= mpeg4::kMaxPictureSize && frameHeight > 0 &&
               frameHeight <= mpeg4::kMaxPictureSize;
    }
};

}  // namespace qumo::converter
