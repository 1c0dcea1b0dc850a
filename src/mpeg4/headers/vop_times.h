// Turns the time stamps of the VOPs into the distances that direct mode scales its vectors by.
#pragma once

#include <cstdint>

#include "mpeg4/core/vol_header.h"
#include "mpeg4/core/vop_header.h"

namespace qumo::mpeg4 {

struct TimeStamp {
    uint32_t seconds;  // modulo_time_base
    uint32_t ticks;    // vop_time_increment
};

void placeReferenceVop(VopTimes& times, TimeStamp stamp, const VolHeader& vol, bool coded);
// A B-VOP before its past reference, at the start of a stream or after a seek, sets nothing.
void placeBVop(VopTimes& times, TimeStamp stamp, const VolHeader& vol);

// At a seek: the references decoded before it are not those of the B-VOPs after it, which are then not shown until a
// past reference has been decoded.
void forgetReferenceTimes(VopTimes& times);

}  // namespace qumo::mpeg4
