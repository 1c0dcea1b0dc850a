// The picture order count of frames (clause 8.2.1).
#pragma once

#include <cstdint>

#include "h264/slice_header.h"

namespace qumo::h264 {

// Counts wrap at 32 bits, which only a stream outside the standard's limits can show.
class PictureOrder {
public:
    // To be called once for each picture, in decoding order.
    int32_t computePoc(const SliceHeader& header);

private:
    uint32_t explicitCount(const SeqParameterSet& sps, const PictureIdentity& picture);
    uint32_t absoluteFrameNum(const SeqParameterSet& sps, const PictureIdentity& picture);

    uint32_t prevMsb_ = 0;  // these two of the last reference picture
    uint32_t prevLsb_ = 0;
    int prevFrameNum_ = 0;
    uint32_t frameNumOffset_ = 0;
};

}  // namespace qumo::h264
