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

}  // namespace
}  // namespace qumo::test
