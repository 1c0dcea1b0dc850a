// What a 1280 by 720 MPEG-4 decoder holds between chunks: under 12 MB, and no more however long it runs.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

#include "framework/memory.h"
#include "support/clip.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

constexpr int64_t kMostBytes = 12 << 20;

// QUMO_LONG_RUN_CHUNKS=100000 makes the run as long as a film.
int chunksToRun() {
    const char* count = std::getenv("QUMO_LONG_RUN_CHUNKS");
    return count != nullptr ? std::atoi(count) : 300;
}

TEST(Memory, OfA720pDecoderStaysUnder12MBAndDoesNotGrow) {
    REQUIRE_SHARED_STREAMS();
    const Clip clip = readAvi(sharedStreams() / "mpeg4/packets-1280x720.avi");
    ASSERT_EQ(clip.width, 1280);
    // The format that needs the most: 32-bit pixels, after deblocking and deringing.
    TestDecoder decoder(clip.fourCC, {OUTPUT_RGB, 32, clip.width, clip.height});
    ASSERT_EQ(decoder.set(OPTION_POSTPROC_LEVEL, 6), RESULT_OK);

    int64_t most = 0;
    for (const Bytes& chunk : clip.chunks) {
        ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
        most = std::max(most, liveByteCount());
    }
    EXPECT_LT(most, kMostBytes);
    const int blocks = liveBlockCount();

    // Seeks back to the start, as a player that loops, so that every pass decodes the same pictures.
    for (int decoded = 0; decoded < chunksToRun();) {
        ASSERT_EQ(decoder.call(OP_FLUSH), RESULT_OK);
        for (const Bytes& chunk : clip.chunks) {
            decoder.decode(chunk);
            ASSERT_LE(liveByteCount(), most) << "after " << decoded << " chunks";
            if (++decoded == chunksToRun()) break;
        }
    }
    EXPECT_EQ(liveBlockCount(), blocks);
    RecordProperty("most_bytes", std::to_string(most));
}

}  // namespace
}  // namespace qumo::test
