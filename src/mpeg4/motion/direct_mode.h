// The vectors of a direct-mode macroblock: the co-located vector, divided between the two references by time.
#pragma once

#include <cstdint>

#include "mpeg4/core/macroblock.h"

namespace qumo::mpeg4 {

struct DirectVectors {
    MotionVector forward, backward;
};

// component * time / trd. The times come from the stream, so the product wraps, and with a trd of 0 only the delta
// vector is left.
constexpr int16_t scaleByTime(int component, int64_t time, int32_t trd) {
    const auto product = static_cast<int32_t>(component * time);
    if (product == 0 || trd == 0) return 0;
    return static_cast<int16_t>(trd == -1 ? -int64_t{product} : product / trd);
}

constexpr DirectVectors directVectors(MotionVector colocated, MotionVector delta, int32_t trb, int32_t trd) {
    if (trd == 0) colocated = {};
    const auto forward = [=](int c, int d) { return static_cast<int16_t>(d + scaleByTime(c, trb, trd)); };
    const auto backward = [=](int c, int d, int forwardComponent) {
        return d == 0 ? scaleByTime(c, int64_t{trb} - trd, trd) : static_cast<int16_t>(forwardComponent - c);
    };
    const MotionVector ahead{forward(colocated.x, delta.x), forward(colocated.y, delta.y)};
    return {ahead, {backward(colocated.x, delta.x, ahead.x), backward(colocated.y, delta.y, ahead.y)}};
}

// The field periods that a distance gains when `field` of the co-located macroblock is predicted from the field of
// the other parity.
constexpr int compareRef(int field, int referenceField, int topFieldFirst) {
    return field == referenceField ? 0 : field == topFieldFirst ? 1 : -1;
}

}  // namespace qumo::mpeg4
