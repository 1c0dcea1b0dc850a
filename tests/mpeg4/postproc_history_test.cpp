// Postprocessed pictures follow from the stream and the options alone: not from what the handle did before, nor from
// what its frame buffers held.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mpeg4/clip_match.h"
#include "support/drawn_scene.h"
#include "support/test_decoder.h"

namespace qumo::test::visual {
namespace {

// Decodes one clip with a newly made handle and again with handles that first went through some
// other activity, then requires the pictures to match byte for byte. The handles share the format
// and the postprocessing level, so the earlier activity is what sets them apart. Both clips are
// encoded in the test from drawn scenes, and a mismatch reports the level, the activity and the
// picture's index.
constexpr int kWidth = 96;
constexpr int kHeight = 80;
constexpr OutputFormatRecord kFormat{OUTPUT_YV12, 12, kWidth, kHeight};

using Pictures = std::vector<std::vector<uint8_t>>;

// The decoder's picture is one member buffer that the next chunk writes again, so it is copied
// after each decode; entry i of the result belongs to chunk i.
Pictures decodeAll(TestDecoder& decoder, const EncodedClip& encoded) {
    Pictures pictures;
    for (const Bytes& chunk : encoded.clip.chunks) {
        EXPECT_EQ(decoder.decode(chunk), RESULT_OK);
        pictures.push_back(decoder.picture);
    }
    return pictures;
}

TEST(PostprocHistory, FirstPicturesDependOnTheStreamAlone) {
    const EncodedClip encoded = encodeClip(drawScene(kWidth, kHeight, 8), {.bVops = 1});
    const EncodedClip other = encodeClip(drawScene(kWidth, kHeight, 3, 7), {});
    const struct {
        const char* name;
        std::function<void(TestDecoder&)> before;
    } histories[] = {
        {"the format set again", [](TestDecoder& decoder) { ASSERT_EQ(decoder.setFormat(kFormat), RESULT_OK); }},
        {"the stream's information asked for",
         [&](TestDecoder& decoder) {
             DecoderInfoRecord info{};
             info.input = encoded.clip.chunks[0].data();
             info.inputLength = static_cast<int32_t>(encoded.clip.chunks[0].size());
             ASSERT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_OK);
         }},
        // Into buffers of its own in turn, which keeps the road to the buffer that a fresh handle takes.
        {"another clip decoded",
         [&](TestDecoder& decoder) {
             // Copying the decoder's picture gives both buffers its size. Chunks 0, 2, 4 go to the
             // first and 1, 3, 5 to the second, so decoder.picture itself is not the target here.
             std::vector<uint8_t> buffers[2] = {decoder.picture, decoder.picture};
             for (size_t i = 0; i < other.clip.chunks.size(); ++i) {
                 DecoderFrameRecord frame{};
                 frame.input = other.clip.chunks[i].data();
                 frame.inputLength = static_cast<int32_t>(other.clip.chunks[i].size());
                 frame.output = buffers[i % 2].data();
                 ASSERT_EQ(decoder.call(OP_DECODE, &frame), RESULT_OK);
             }
         }},
    };
    for (const int level : {4, 6}) {
        TestDecoder fresh(encoded.clip.fourCC, kFormat);
        ASSERT_EQ(fresh.set(OPTION_POSTPROC_LEVEL, level), RESULT_OK);
        const Pictures expected = decodeAll(fresh, encoded);
        for (const auto& [name, before] : histories) {
            TestDecoder decoder(encoded.clip.fourCC, kFormat);
            ASSERT_EQ(decoder.set(OPTION_POSTPROC_LEVEL, level), RESULT_OK);
            // Runs after the level is set, so the other clip is decoded at the same level as the
            // clip compared below.
            before(decoder);
            const Pictures pictures = decodeAll(decoder, encoded);
            for (size_t i = 0; i < pictures.size(); ++i) {
                EXPECT_TRUE(pictures[i] == expected[i]) << "level " << level << ", " << name << ", picture " << i;
            }
        }
    }
}

}  // namespace
}  // namespace qumo::test::visual
