// Whole streams through the converter and the QM51 entry, compared with what the plain decoders make of them.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <thread>

#include "framework/fourcc.h"
#include "support/drawn_scene.h"
#include "support/family311_clip.h"
#include "support/md5.h"
#include "support/qm51_clip.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

constexpr uint32_t kCodec = fourCC("QM51");

size_t sizeOf(const Clip& clip) {
    return std::accumulate(clip.chunks.begin(), clip.chunks.end(), size_t{0},
                           [](size_t sum, const Bytes& chunk) { return sum + chunk.size(); });
}

// Every picture as I420, one for each chunk, as a player shows them, through the entry of `codec` with an init
// record that names `inputCode`.
Bytes play(const Clip& clip, uint32_t codec, uint32_t inputCode) {
    TestDecoder decoder(selectDecoderEntry(codec), initRecord(inputCode, {OUTPUT_I420, 12, clip.width, clip.height}));
    EXPECT_EQ(decoder.initResult(), RESULT_OK);
    Bytes pictures;
    for (const Bytes& chunk : clip.chunks) {
        EXPECT_EQ(decoder.decode(chunk), RESULT_OK) << "chunk " << &chunk - clip.chunks.data();
        pictures.insert(pictures.end(), decoder.picture.begin(), decoder.picture.end());
    }
    return pictures;
}

// What a built stream converted to QM51 and decoded as QM51 shows, and what the MPEG-4 entry makes of the stream as
// it was when the init record names QM51 as well.
struct RoundTrip {
    Bytes converted;
    Bytes direct;
};

RoundTrip roundTrip(const Clip& clip) {
    return {play(toQm51(clip), kCodec, kCodec), play(clip, fourCC("QM50"), kCodec)};
}

class SharedStream : public testing::TestWithParam<const char*> {};

TEST_P(SharedStream, DecodesAsQm51AsTheMpeg4EntryDecodesIt) {
    REQUIRE_SHARED_STREAMS();
    const std::filesystem::path path = sharedStreams() / GetParam();
    const Clip original = readAvi(path);
    const Clip converted = toQm51(original);
    std::printf("%s: %zu bytes as MPEG-4, %zu as QM51\n", GetParam(), sizeOf(original), sizeOf(converted));
    EXPECT_EQ(md5(play(converted, kCodec, kCodec)), md5(play(original, fourCC("QM50"), kCodec)));
}

INSTANTIATE_TEST_SUITE_P(Converter, SharedStream,
                         testing::Values("mpeg4/plain-256x256.avi", "mpeg4/dquant-320x240.avi",
                                         "mpeg4/packed-b-720x528.avi", "mpeg4-tools/gmc-1-points.avi",
                                         "mpeg4-tools/gmc-3-points.avi"));

// A built stream whose S-VOPs move the picture before by one warping point: through QM51 it decodes as it does as
// MPEG-4, and each S-VOP shows the picture before, moved by whole samples with its edges repeated.
TEST(Converter, CarriesBuiltSpriteVops) {
    constexpr int kWidth = 64, kHeight = 48, kDx = 2, kDy = -2;  // luma samples; chroma moves by half of these
    const visual::EncoderSettings settings{
        .gop = 8, .spriteVops = true, .spriteShiftX = 2 * kDx, .spriteShiftY = 2 * kDy};
    const visual::EncodedClip built = visual::encodeClip(visual::drawScene(kWidth, kHeight, 8), settings);
    ASSERT_GT(built.spriteVops, 1);

    const RoundTrip pictures = roundTrip(built.clip);
    EXPECT_EQ(pictures.converted, pictures.direct);
    const Bytes& direct = pictures.direct;

    const size_t lumaSize = size_t{kWidth} * kHeight, pictureSize = lumaSize * 3 / 2;
    const auto sample = [&](size_t picture, int plane, int x, int y) {
        const int width = plane == 0 ? kWidth : kWidth / 2, height = plane == 0 ? kHeight : kHeight / 2;
        const size_t offset = plane == 0 ? 0 : plane == 1 ? lumaSize : lumaSize * 5 / 4;
        return direct[picture * pictureSize + offset + static_cast<size_t>(std::clamp(y, 0, height - 1)) * width +
                      static_cast<size_t>(std::clamp(x, 0, width - 1))];
    };
    for (size_t picture = 1; picture < built.clip.chunks.size(); picture += 2) {  // the S-VOPs
        for (int plane = 0; plane < 3; ++plane) {
            const int scale = plane == 0 ? 1 : 2;
            const int width = kWidth / scale, height = kHeight / scale;
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    differing +=
                        sample(picture, plane, x, y) != sample(picture - 1, plane, x + kDx / scale, y + kDy / scale);
                }
            }
            EXPECT_EQ(differing, 0) << "picture " << picture << ", plane " << plane;
        }
    }
}

// The init record reaches the MPEG-4 decoder as it is. Where no user data names the encoder, the input code decides
// what the decoder assumes of it: under QM50 the edges of a reference with partial macroblocks are extended from the
// picture's edge, under QM51 from the edge of its macroblocks.
TEST(Converter, DecodesAsTheMpeg4EntryGivenTheSameInputCode) {
    const visual::EncodedClip built =
        visual::encodeClip(visual::drawScene(50, 38, 8), {.bVops = 1, .gop = 8, .userData = false});
    const RoundTrip pictures = roundTrip(built.clip);
    EXPECT_EQ(pictures.converted, pictures.direct);
    EXPECT_NE(pictures.direct, play(built.clip, fourCC("QM50"), fourCC("QM50")));
}

// What QM51 cannot carry, mode 1 refuses in place of writing another stream.
class UncarriedTool : public testing::TestWithParam<const char*> {};

TEST_P(UncarriedTool, IsRefusedWithResult3) {
    REQUIRE_SHARED_STREAMS();
    const Clip clip = readAvi(sharedStreams() / GetParam());
    converter::StreamParams params{.frameWidth = clip.width, .frameHeight = clip.height};
    int refused = 0;
    for (const Bytes& chunk : clip.chunks) {
        const ConvertedChunk converted = convertChunk(params, chunk, converter::TRANSCODE_MP4_TO_QM51);
        ASSERT_TRUE(converted.result == RESULT_OK || converted.result == RESULT_INVALID);
        if (converted.result == RESULT_INVALID) {
            ++refused;
            EXPECT_EQ(converted.length, 0U);
        }
    }
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Converter, UncarriedTool,
                         testing::Values("mpeg4-tools/interlaced-p.avi", "mpeg4-tools/partitioned.avi",
                                         "mpeg4/packets-dquant-176x144.avi", "mpeg4-tools/dc-threshold.avi"));

}  // namespace
}  // namespace qumo::test
