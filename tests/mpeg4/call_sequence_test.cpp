// Real streams through the calls that a player makes besides decoding one chunk after another: a change of output
// format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/fourcc.h"
#include "support/clip.h"
#include "support/md5.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

struct Stream {
    explicit Stream(const std::filesystem::path& path) : clip(readAvi(path)), checksums(readChecksums(path)) {}

    Clip clip;
    Checksums checksums;
};

Stream toolStream(const std::string& name) { return Stream(sharedStreams() / "mpeg4-tools" / (name + ".avi")); }

DecoderResult getInfo(TestDecoder& decoder, const Bytes& chunk, DecoderInfoRecord& info) {
    info = {};
    info.input = chunk.data();
    info.inputLength = static_cast<int32_t>(chunk.size());
    return decoder.call(OP_GET_INFO, &info);
}

// Warped prediction keeps to the coded picture, whatever the caller's buffer: neither an output format that cuts the
// pictures of chunks 1 and 2, nor one that is refused, changes a picture after it, and get-info still gives the
// coded size.
TEST(CallSequences, TheOutputFormatLeavesPredictionAlone) {
    REQUIRE_SHARED_STREAMS();
    for (const char* name : {"gmc-2-points", "gmc-3-points", "gmc-version-500"}) {
        const Stream stream = toolStream(name);
        const Clip& clip = stream.clip;
        const OutputFormatRecord whole = {OUTPUT_I420, 12, clip.width, clip.height};
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (refused ? ", a refused format" : ", a cut format"));
            TestDecoder decoder(fourCC("QM50"), whole);
            for (size_t i = 0; i < clip.chunks.size(); ++i) {
                if (i == 1) {
                    const OutputFormatRecord other =
                        refused ? OutputFormatRecord{fourCC("Y41P"), 12, 8, 8} : OutputFormatRecord{OUTPUT_I420, 12, 64, 48};
                    ASSERT_EQ(decoder.setFormat(other), refused ? RESULT_INVALID : RESULT_OK);
                    DecoderInfoRecord info;
                    ASSERT_EQ(getInfo(decoder, clip.chunks[i], info), RESULT_OK);
                    EXPECT_EQ(info.width, clip.width);
                    EXPECT_EQ(info.height, clip.height);
                }
                if (i == 3 && !refused) {
                    ASSERT_EQ(decoder.setFormat(whole), RESULT_OK);
                }
                ASSERT_EQ(decoder.decode(clip.chunks[i]), RESULT_OK);
                const bool cut = !refused && (i == 1 || i == 2);
                if (!cut) {
                    EXPECT_TRUE(stream.checksums.matches(i, decoder.picture)) << "picture " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qumo::test
