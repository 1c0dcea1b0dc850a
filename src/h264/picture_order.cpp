/*
 * Works out where a picture stands in output order, by whichever of the three methods its sequence
 * parameter set names. Each method predicts from values kept from earlier pictures, so skipping a
 * picture or counting it twice would shift those that follow. An IDR picture clears this state
 * before it is counted, and a picture that drops all references clears it afterwards. Sums are
 * unsigned so that overflow wraps.
 */
#include "h264/picture_order.h"

#include <algorithm>
#include <numeric>

namespace qumo::h264 {
namespace {

// Clause 8.2.1.2.
uint32_t expectedCount(const SeqParameterSet& sps, uint32_t frames, bool isReference) {
    uint32_t count = 0;
    if (!isReference) {
        count = sps.offsetForNonRefPic;
        // A non-reference picture is placed relative to the frame before it, by its own offset.
        if (frames > 0) --frames;
    }
    // Also keeps the divisions below from dividing by zero.
    if (sps.orderCycleLength == 0) return count;
    const auto sumOfFirst = [&](uint32_t offsets) {
        // The offsets are signed; the count wraps as the standard's 32-bit arithmetic does.
        return std::accumulate(sps.offsetForRefFrame.begin(), sps.offsetForRefFrame.begin() + offsets, uint32_t{0},
                               [](uint32_t sum, int32_t offset) { return sum + static_cast<uint32_t>(offset); });
    };
    const uint32_t cycle = sps.orderCycleLength;
    // Whole cycles, then the part of one: with offsets 2 and 4 and five frames, 2 * 6 + 2 = 14.
    return count + frames / cycle * sumOfFirst(cycle) + sumOfFirst(frames % cycle);
}

}  // namespace

uint32_t PictureOrder::explicitCount(const SeqParameterSet& sps, const PictureIdentity& picture) {
    const int range = 1 << sps.orderCountLsbBits;
    // A jump of half the range or more is taken for a wrap. With 4 bits, going from 14 to 2 is a
    // step of -12, so the upper part grows by 16 and the count is 18. The step is signed and 64
    // bits wide because prevLsb_ is unsigned.
    const int64_t step = int64_t{picture.orderCountLsb} - prevLsb_;
    uint32_t msb = prevMsb_;
    if (step <= -range / 2) msb += range;
    if (step > range / 2) msb -= range;
    // Non-reference pictures leave the prediction alone, so losing one does not disturb later
    // counts.
    if (picture.isReference) {
        prevMsb_ = msb;
        prevLsb_ = picture.orderCountLsb;
    }
    return msb + picture.orderCountLsb;
}

uint32_t PictureOrder::absoluteFrameNum(const SeqParameterSet& sps, const PictureIdentity& picture) {
    // A smaller frame number means the counter wrapped: with maxFrameNum 16, 15 followed by 0
    // gives 16.
    if (prevFrameNum_ > picture.frameNum) frameNumOffset_ += sps.maxFrameNum();
    prevFrameNum_ = picture.frameNum;
    return frameNumOffset_ + picture.frameNum;
}

int32_t PictureOrder::computePoc(const SliceHeader& header) {
    const SeqParameterSet& sps = *header.sps;
    const PictureIdentity& picture = header.picture;
    if (picture.idr) *this = {};

    uint32_t top = 0;
    uint32_t bottomOffset = picture.deltaOrderCountBottom;
    switch (sps.orderCountType) {
        case OrderCountType::Explicit: top = explicitCount(sps, picture); break;
        case OrderCountType::Cyclic:
            top = expectedCount(sps, absoluteFrameNum(sps, picture), picture.isReference) + picture.deltaOrderCount;
            bottomOffset += sps.offsetForBottomField;
            break;
        case OrderCountType::FromFrameNum:
            // Reference pictures get even counts and the others the odd count just below, so
            // output order equals decoding order.
            top = 2 * absoluteFrameNum(sps, picture) - (picture.isReference ? 0 : 1);
            if (picture.idr) top = 0;
            break;
    }
    // A frame counts as the earlier of its two fields.
    const int32_t count = std::min(static_cast<int32_t>(top), static_cast<int32_t>(top + bottomOffset));
    if (!header.marking.dropsAll()) return count;

    // Counting starts anew with this picture.
    *this = {};
    // The top field's count is kept relative to the frame's new count of 0: a top of 20 with a
    // bottom of 18 leaves 2.
    prevLsb_ = top - count;
    return 0;
}

}  // namespace qumo::h264
