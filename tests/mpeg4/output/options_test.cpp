/*
 * Checks how formats and options are accepted, refused or bounded, mostly through the rig, which
 * then shows whether the output still works. Format tests compare the results of checking and
 * setting, then output a picture and compare the whole buffer. The option test reads the output
 * state directly, and its steps build on each other, so their order matters.
 */
#include "mpeg4/output/options.h"

#include <gtest/gtest.h>

#include "framework/fourcc.h"
#include "mpeg4/output/output_rig.h"

namespace qumo::mpeg4 {
namespace {

TEST(Options, ARefusedFormatLeavesTheOutputAsItWas) {
    const struct {
        OutputFormatRecord format;
        DecoderResult checked, set;
    } cases[] = {
        {{OUTPUT_YUY2, 16, 0, 16}, RESULT_BAD_SIZE, RESULT_BAD_SIZE},
        {{OUTPUT_YUY2, 16, 16, 0}, RESULT_BAD_SIZE, RESULT_BAD_SIZE},
        {{fourCC("Y41P"), 12, 64, 64}, RESULT_INVALID, RESULT_INVALID},
        {{OUTPUT_RGB, 8, 64, INT32_MIN}, RESULT_INVALID, RESULT_INVALID},
        {{OUTPUT_ABGR, 16, 64, 64}, RESULT_OK, RESULT_INVALID},
    };
    // One rig serves all cases, so harm done by one refusal would also show in the next. The
    // stream is larger than the format, which reveals a refused format that still changed the
    // size.
    OutputRig rig(48, 48, {OUTPUT_RGB, 32, 32, 32});
    for (const auto& [format, checked, set] : cases) {
        EXPECT_EQ(checkOutputFormat(format), checked);
        EXPECT_EQ(setOutputFormat(rig.state(), format), set);
        EXPECT_EQ(std::pair(rig.state().width, rig.state().height), std::pair(48, 48));
        rig.draw(VopType::I);
        rig.output();
        EXPECT_TRUE(rig.buffer == rig.expectedBuffer(rig.instance->slotB));
    }
}

TEST(Options, InitCutsOnlyToWhatWasDeclared) {
    OutputRig rig(48, 48, {OUTPUT_RGB, 32, 48, 40});
    // The expected buffer still follows the 48 by 40 of the constructor, so a width of 0 must mean
    // no cut.
    ASSERT_EQ(initOutputFormat(rig.state(), {OUTPUT_RGB, 32, 0, -40}), RESULT_OK);
    // The picture keeps the size of the stream: only the older family takes that of its format.
    EXPECT_EQ(std::pair(rig.state().width, rig.state().height), std::pair(48, 48));
    rig.draw(VopType::I);
    rig.output();
    EXPECT_TRUE(rig.buffer == rig.expectedBuffer(rig.instance->slotB));
}

TEST(Options, LevelsCombineAndValuesAreBounded) {
    OutputRig rig(16, 16, {OUTPUT_I420, 12, 16, 16});
    const OutputState& output = rig.state().output;
    const int steps[][3] = {
        {OPTION_DERING, 2, 0x30},         {OPTION_DEBLOCK, 2, 0x33},         {OPTION_DEBLOCK, 5, 0x33},
        {OPTION_DERING, 3, 0x33},         {OPTION_DERING, 0, 0x03},          {OPTION_POSTPROC_LEVEL, 5, 0x1F},
        {OPTION_POSTPROC_LEVEL, 7, 0x1F}, {OPTION_POSTPROC_LEVEL, -1, 0x1F}, {OPTION_DEBLOCK, 0, 0x10},
    };
    // A level outside its range leaves the flags alone, while a valid one replaces only the bits
    // of its own filter.
    for (const auto& [option, value, flags] : steps) {
        rig.set(option, value);
        EXPECT_EQ(output.postprocFlags, static_cast<uint32_t>(flags)) << option << " = " << value;
    }
    EXPECT_EQ(output.postprocLevel, 5);

    rig.set(OPTION_WARMTH, 9);
    EXPECT_FALSE(output.warmthEnabled);
    rig.set(OPTION_BRIGHTNESS, -200);
    rig.set(OPTION_CONTRAST, 200);
    rig.set(OPTION_SATURATION, INT32_MIN);
    EXPECT_EQ(output.colorAdjust, (ColorAdjust{-127, 510, 0}));
}

}  // namespace
}  // namespace qumo::mpeg4
