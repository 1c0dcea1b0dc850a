/*
 * Checks a control that picks a postprocessing level from the processor load. Loads are fed in
 * frame by frame; every sixth call averages them, blends the average into the load recorded for
 * the current level and returns the level to apply. A light load climbs one step, and otherwise
 * the highest level recorded below the limit is taken. The tests preset level and records or build
 * them up by feeding frames, so the order of the calls within a test matters.
 */
#include "filter/auto_postprocessing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qumo::filter {
namespace {

// The levels applied while every frame runs at `load`, one entry for each sixth frame.
std::vector<int> levelsAt(AutoPostprocessingControl& control, int load, int means, bool higherTop = false) {
    std::vector<int> levels;
    for (int frame = 0; frame < means * 6; ++frame) {
        const std::optional<int> level = control.step(load, higherTop);
        // The five calls between two decisions must return nothing; a level there would mean that
        // the frame count had slipped.
        EXPECT_EQ(level.has_value(), frame % 6 == 5) << frame;
        if (level) levels.push_back(*level);
    }
    return levels;
}

TEST(AutoPostprocessing, ClimbsOneStepEverySixFramesToTheTop) {
    AutoPostprocessingControl standard;
    // The top is 4, or 6 when the higher top is allowed; once there, the level repeats.
    EXPECT_EQ(levelsAt(standard, 50, 6), (std::vector{1, 2, 3, 4, 4, 4}));
    AutoPostprocessingControl higher;
    EXPECT_EQ(levelsAt(higher, 50, 7, true), (std::vector{1, 2, 3, 4, 5, 6, 6}));
}

TEST(AutoPostprocessing, AveragesTheLoadOfSixFrames) {
    AutoPostprocessingControl control;
    // (5 x 90 + 0) / 6 = 75 climbs; 80 does not.
    for (int frame = 0; frame < 5; ++frame) control.step(90, false);
    EXPECT_EQ(control.step(0, false), 1);
    for (int frame = 0; frame < 5; ++frame) control.step(80, false);
    // Level 1, now recorded at (95 + 80) / 2 = 87, is the highest below 91.
    EXPECT_EQ(control.step(80, false), 1);
}

TEST(AutoPostprocessing, FallsBackToTheHighestLevelSeenBelowTheLimit) {
    // Levels 0 to 4 recorded at 80, 95, 95, 95, 72.
    AutoPostprocessingControl control(4, {80, 95, 95, 95, 72, 95, 95});
    // 4 is recorded at (72 + 85) / 2 = 78, then 89 and 94; then levels 3 to 1 are all at 95.
    EXPECT_EQ(levelsAt(control, 85, 1), (std::vector{4}));
    EXPECT_EQ(levelsAt(control, 100, 2), (std::vector{4, 0}));

    // As above, but level 2 is recorded at 60, so the fall stops there instead of going on to 0.
    AutoPostprocessingControl withRoom(4, {80, 95, 60, 95, 72, 95, 95});
    EXPECT_EQ(levelsAt(withRoom, 85, 1), (std::vector{4}));
    EXPECT_EQ(levelsAt(withRoom, 100, 2), (std::vector{4, 2}));
}

TEST(AutoPostprocessing, JumpsUpToARecordedLevel) {
    AutoPostprocessingControl control(2, {80, 95, 95, 95, 72, 95, 95});
    // A load of 85 is too high to climb by a step, but level 4 is recorded at 72, below the limit,
    // so the control goes there directly and passes over level 3.
    EXPECT_EQ(levelsAt(control, 85, 1), (std::vector{4}));
}

TEST(AutoPostprocessing, TwoStreamsFeedOneStateSafely) {
    AutoPostprocessingControl control;
    std::atomic<int> applied = 0;
    const auto stream = [&control, &applied] {
        for (int frame = 0; frame < 600; ++frame) {
            if (control.step(50, false)) ++applied;
        }
    };
    std::thread first(stream), second(stream);
    first.join();
    second.join();
    // Both threads add to one frame count, so 1200 calls must give exactly 200 decisions; a lost
    // or doubled count would change the total.
    EXPECT_EQ(applied, 1200 / 6);
    EXPECT_EQ(control.level(), 4);
}

}  // namespace
}  // namespace qumo::filter
