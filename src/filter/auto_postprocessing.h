// Automatic postprocessing: the level follows the processors' load, measured once a frame and averaged over six.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace qumo::filter {

// One state for the whole process, which every filter feeds and which no stream resets.
class AutoPostprocessingControl {
public:
    static constexpr int kFramesAveraged = 6;
    static constexpr int kClimbBelow = 80;   // a mean load under which the level climbs a step
    static constexpr int kUsableBelow = 91;  // a level whose recorded load is this or more is passed over

    AutoPostprocessingControl() = default;
    // Starts from a given level and record of loads.
    AutoPostprocessingControl(int level, const int (&levelLoad)[7]);

    // Counts one frame at `load` percent. Every sixth frame gives the level to apply; the top is 6 when
    // `higherTop`, else 4.
    std::optional<int> step(int load, bool higherTop);

    int level() const;

private:
    mutable std::mutex mutex_;
    int frameCount_ = 0;
    int loadSum_ = 0;
    int level_ = 0;
    int levelLoad_[7] = {80, 95, 95, 95, 95, 95, 95};  // the load seen while each level was in force
};

AutoPostprocessingControl& processAutoPostprocessing();

}  // namespace qumo::filter
