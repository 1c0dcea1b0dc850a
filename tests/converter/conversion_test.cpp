// Whole streams through the converter and the QM51 entry, compared with what the plain decoders make of them.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <thread>

#include "framework/fourcc.h"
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

// Every picture as I420, one for each chunk, as a player shows them.
Bytes play(const Clip& clip, uint32_t codec) {
    TestDecoder decoder(codec, clip.width, clip.height);
    EXPECT_EQ(decoder.initResult(), RESULT_OK);
    Bytes pictures;
    for (const Bytes& chunk : clip.chunks) {
        EXPECT_EQ(decoder.decode(chunk), RESULT_OK) << "chunk " << &chunk - clip.chunks.data();
        pictures.insert(pictures.end(), decoder.picture.begin(), decoder.picture.end());
    }
    return pictures;
}

class SharedStream : public testing::TestWithParam<const char*> {};

TEST_P(SharedStream, DecodesToItsChecksumsAsQm51) {
    REQUIRE_SHARED_STREAMS();
    const std::filesystem::path path = sharedStreams() / GetParam();
    const Clip original = readAvi(path);
    const Clip converted = toQm51(original);
    std::printf("%s: %zu bytes as MPEG-4, %zu as QM51\n", GetParam(), sizeOf(original), sizeOf(converted));
    EXPECT_EQ(md5(play(converted, kCodec)), readChecksums(path).whole);
}

INSTANTIATE_TEST_SUITE_P(Converter, SharedStream,
                         testing::Values("mpeg4/plain-256x256.avi", "mpeg4/dquant-320x240.avi",
                                         "mpeg4/packed-b-720x528.avi", "mpeg4-tools/gmc-1-points.avi",
                                         "mpeg4-tools/gmc-3-points.avi"));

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
