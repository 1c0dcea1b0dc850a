#include "mpeg4/headers/vop_times.h"

namespace qumo::mpeg4 {
namespace {

int32_t wrap(int64_t value) { return static_cast<int32_t>(value); }

int32_t timeOf(TimeStamp stamp, int32_t baseSeconds, const VolHeader& vol) {
    return wrap((int64_t{baseSeconds} + stamp.seconds) * vol.vopTimeIncrementResolution + stamp.ticks);
}

// Both times are first rounded to whole frames. Without a frame period there is no distance.
int32_t fieldsBetween(int64_t from, int64_t to, int64_t period) {
    return period == 0 ? 0 : wrap(2 * ((to + period / 2) / period - (from + period / 2) / period));
}

}  // namespace

void placeReferenceVop(VopTimes& times, TimeStamp stamp, const VolHeader& vol, bool coded) {
    const int32_t time = timeOf(stamp, times.timeBaseSeconds, vol);
    times.refTimeBaseSeconds = times.timeBaseSeconds;
    times.timeBaseSeconds = wrap(int64_t{times.timeBaseSeconds} + stamp.seconds);

    if (times.refVopCoded) times.pastRefTime = times.futureRefTime;
    times.futureRefTime = time;
    if (time != times.pastRefTime) times.trd = wrap(int64_t{time} - times.pastRefTime);
    times.refVopCoded = coded;
}

void placeBVop(VopTimes& times, TimeStamp stamp, const VolHeader& vol) {
    // Such a B-VOP is not decoded, and its distance from nothing would fix the field period.
    if (times.pastRefTime == kNoTime) return;
    const int32_t time = timeOf(stamp, times.refTimeBaseSeconds, vol);
    times.trb = wrap(int64_t{time} - times.pastRefTime);
    if (!vol.interlaced) return;

    if (times.bFrameTimeUnit == kNoTime || times.bFrameTimeUnit == 0) times.bFrameTimeUnit = times.trb;
    times.trbField = fieldsBetween(times.pastRefTime, time, times.bFrameTimeUnit);
    times.trdField = fieldsBetween(times.pastRefTime, times.futureRefTime, times.bFrameTimeUnit);
}

void forgetReferenceTimes(VopTimes& times) { times.pastRefTime = times.futureRefTime = kNoTime; }

}  // namespace qumo::mpeg4
