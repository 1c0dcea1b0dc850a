// Whatever the output stage does to a picture, it does to a copy: once the options are off again, real streams give
// their checksums.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/fourcc.h"
#include "support/clip.h"
#include "support/md5.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

struct Setting {
    DecoderOption option;
    int32_t on, off;
};

using Settings = std::vector<Setting>;

const Settings kEverything = {
    {OPTION_POSTPROC_LEVEL, 6, 0}, {OPTION_WARMTH, 8, 0}, {OPTION_HIDE_LOGO, 0, 1}, {OPTION_SHOW_POSTPROC, 1, 0}};
// Without a filter, the effects need a copy of their own.
const Settings kEffects = {{OPTION_WARMTH, 3, 0}, {OPTION_HIDE_LOGO, 0, 1}};

// Pictures before `switchOff` are made with the settings on. A caller who hands the same buffer each time moves the
// decoder to the macroblock road; one who alternates keeps it on the picture road.
void checkAfterSwitchingOff(const char* name, size_t switchOff, const Settings& settings, bool alternateBuffers) {
    SCOPED_TRACE(testing::Message() << name << ", " << settings.size() << " settings"
                                    << (alternateBuffers ? ", two buffers" : ", one buffer"));
    const std::filesystem::path path = sharedStreams() / "mpeg4" / name;
    const Clip clip = readAvi(path);
    const Checksums checksums = readChecksums(path);
    ASSERT_GT(checksums.pictures.size(), switchOff);

    TestDecoder decoder(fourCC("QM50"), clip.width, clip.height);
    ASSERT_EQ(decoder.initResult(), RESULT_OK);
    std::vector<uint8_t> otherBuffer(decoder.picture.size());
    for (const Setting& setting : settings) ASSERT_EQ(decoder.set(setting.option, setting.on), RESULT_OK);

    int changedPictures = 0;
    for (size_t number = 0; number < checksums.pictures.size(); ++number) {
        if (number == switchOff) {
            for (const Setting& setting : settings) decoder.set(setting.option, setting.off);
        }
        if (alternateBuffers) std::swap(decoder.picture, otherBuffer);
        ASSERT_EQ(decoder.decode(clip.chunks.at(number)), RESULT_OK);
        if (number < switchOff) {
            changedPictures += !checksums.matches(number, decoder.picture);
        } else {
            ASSERT_TRUE(checksums.matches(number, decoder.picture)) << "picture " << number;
        }
    }
    EXPECT_EQ(changedPictures, static_cast<int>(switchOff)) << "the options changed every picture while on";
}

TEST(References, NoOptionChangesAReference) {
    REQUIRE_SHARED_STREAMS();
    for (const bool alternateBuffers : {true, false}) {
        for (const Settings* settings : {&kEverything, &kEffects}) {
            checkAfterSwitchingOff("dquant-320x240.avi", 60, *settings, alternateBuffers);
            checkAfterSwitchingOff("unpacked-b-120x96.avi", 100, *settings, alternateBuffers);
        }
        checkAfterSwitchingOff("packed-b-mpeg-quant-400x300.avi", 12, kEverything, alternateBuffers);
    }
}

}  // namespace
}  // namespace qumo::test
