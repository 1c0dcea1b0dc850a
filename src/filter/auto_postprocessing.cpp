/*
 * Averages the load over six frames, blends it into the record of the current level and then picks
 * the next level. Callers share the sum, the count and the records, so a whole step runs under one
 * lock.
 */
#include "filter/auto_postprocessing.h"

#include <algorithm>
#include <iterator>

namespace qumo::filter {

AutoPostprocessingControl::AutoPostprocessingControl(int level, const int (&levelLoad)[7]) : level_(level) {
    std::copy(std::begin(levelLoad), std::end(levelLoad), levelLoad_);
}

std::optional<int> AutoPostprocessingControl::step(int load, bool higherTop) {
    const int top = higherTop ? 6 : 4;
    const std::lock_guard lock(mutex_);
    if (++frameCount_ < kFramesAveraged) {
        loadSum_ += load;
        return std::nullopt;
    }
    const int mean = (loadSum_ + load) / kFramesAveraged;
    frameCount_ = 0;
    loadSum_ = 0;
    // A record of 95 and a mean of 85 give 90, which is just usable.
    levelLoad_[level_] = (levelLoad_[level_] + mean) / 2;
    if (mean < kClimbBelow && level_ < top) {
        ++level_;
    } else {
        // This also brings down a level above a lowered top; level 0 is the fallback whatever its
        // record.
        int chosen = top;
        while (chosen >= 1 && levelLoad_[chosen] >= kUsableBelow) --chosen;
        level_ = chosen < 1 ? 0 : chosen;
    }
    return level_;
}

int AutoPostprocessingControl::level() const {
    const std::lock_guard lock(mutex_);
    return level_;
}

AutoPostprocessingControl& processAutoPostprocessing() {
    static AutoPostprocessingControl control;
    return control;
}

}  // namespace qumo::filter
