// Real streams through the calls that a player makes besides decoding one chunk after another: a change of output
// format, a seek.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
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
                    const OutputFormatRecord other = refused ? OutputFormatRecord{fourCC("Y41P"), 12, 8, 8}
                                                             : OutputFormatRecord{OUTPUT_I420, 12, 64, 48};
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

// A container may give the layer header apart, in its format block: through get-info it sets up all that decoding
// it would, quantiser matrices, coding tools and the encoder's user data included. (Whether a stream is packed is
// said anew in the chunk of each I-VOP, so that a packed stream cannot be given so.)
TEST(CallSequences, TheLayerHeaderThroughGetInfoIsReadWhole) {
    REQUIRE_SHARED_STREAMS();
    const Stream stream = toolStream("loaded-matrices");
    Clip clip = stream.clip;
    Bytes& first = clip.chunks[0];
    const uint8_t vopStartCode[] = {0, 0, 1, 0xB6};
    const auto vop = std::search(first.begin(), first.end(), std::begin(vopStartCode), std::end(vopStartCode));
    ASSERT_NE(vop, first.end());
    const Bytes headers(first.begin(), vop);
    first.erase(first.begin(), vop);

    TestDecoder decoder(fourCC("QM50"), clip.width, clip.height);
    DecoderInfoRecord info;
    ASSERT_EQ(getInfo(decoder, headers, info), RESULT_OK);
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(clip.chunks[i]), RESULT_OK);
        EXPECT_TRUE(stream.checksums.matches(i, decoder.picture)) << "picture " << i;
    }
}

// Spliced streams of one size, with other tools, time bases, encoders and kinds of header, the first without B-VOPs:
// from the second stream's first layer header on, every picture is the one that a fresh handle gives of it, and the
// stream's own.
TEST(CallSequences, ALayerOfTheSameSizeDecodesAsOnAFreshHandle) {
    REQUIRE_SHARED_STREAMS();
    const struct {
        const char *first, *then;
    } kSplices[] = {
        {"mpeg4-tools/interlaced-p", "mpeg4-tools/qpel-b"},
        {"mpeg4-tools/partitioned", "mpeg4-tools/interlaced-b"},
        {"mpeg4-tools/reversible-vlc", "mpeg4-tools/interlaced-qpel"},
        {"mpeg4-tools/interlaced-p", "mpeg4-tools/m-mode"},
        {"mpeg4/packets-dquant-176x144", "mpeg4/short-header-176x144"},
        {"mpeg4/short-header-176x144", "mpeg4/packets-dquant-176x144"},
    };
    for (const auto& splice : kSplices) {
        SCOPED_TRACE(testing::Message() << splice.first << ", then " << splice.then);
        const Stream first(sharedStreams() / (std::string(splice.first) + ".avi"));
        const Stream then(sharedStreams() / (std::string(splice.then) + ".avi"));
        ASSERT_EQ(first.clip.width, then.clip.width);
        ASSERT_EQ(first.clip.height, then.clip.height);
        TestDecoder spliced(fourCC("QM50"), first.clip.width, first.clip.height);
        // The last chunk of one stream holds no bytes, and is refused as such.
        for (const Bytes& chunk : first.clip.chunks) spliced.decode(chunk);
        TestDecoder fresh(fourCC("QM50"), then.clip.width, then.clip.height);
        for (size_t i = 0; i < then.clip.chunks.size(); ++i) {
            ASSERT_EQ(spliced.decode(then.clip.chunks[i]), fresh.decode(then.clip.chunks[i])) << "chunk " << i;
            EXPECT_EQ(spliced.picture, fresh.picture) << "chunk " << i;
            EXPECT_TRUE(then.checksums.matches(i, spliced.picture)) << "chunk " << i;
        }
    }
}

// Whether a picture is one of those that the stream shows from chunk `first` on.
bool isShownFrom(const Checksums& checksums, size_t first, const Bytes& picture) {
    for (size_t i = first; i < checksums.pictures.size(); ++i) {
        if (checksums.matches(i, picture)) return true;
    }
    return false;
}

// A seek to an I-VOP whose two B-VOPs that follow refer to the P-VOP before it: on a fresh handle that read the layer
// header through get-info, or after a flush. Those B-VOPs show nothing, and their times fix nothing; every picture
// shown from the I-VOP on is one of the stream's, and once a B-VOP is shown, each chunk shows its own.
TEST(CallSequences, ASeekShowsOnlyPicturesOfTheStream) {
    REQUIRE_SHARED_STREAMS();
    struct Case {
        const char* name;
        size_t seekTo;        // the chunk of the I-VOP
        size_t decodedFirst;  // the chunks before the flush: up to a B-VOP before that P-VOP
    };
    for (const Case& c : {Case{"interlaced-b", 13, 10}, Case{"b-dquant", 13, 10}, Case{"b-packets", 13, 10},
                          Case{"interlaced-qpel", 13, 10}, Case{"m-mode", 9, 7}}) {
        const Stream stream = toolStream(c.name);
        const Clip& clip = stream.clip;
        ASSERT_EQ(clip.chunks.size(), stream.checksums.pictures.size());
        for (const bool flush : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (flush ? ", after a flush" : ", on a fresh handle"));
            TestDecoder decoder(fourCC("QM50"), clip.width, clip.height);
            if (flush) {
                for (size_t i = 0; i < c.decodedFirst; ++i) ASSERT_EQ(decoder.decode(clip.chunks[i]), RESULT_OK);
                ASSERT_EQ(decoder.call(OP_FLUSH), RESULT_OK);
            } else {
                DecoderInfoRecord info;
                ASSERT_EQ(getInfo(decoder, clip.chunks[0], info), RESULT_OK);
            }

            bool inOrder = false;
            for (size_t i = c.seekTo; i < clip.chunks.size(); ++i) {
                ASSERT_EQ(decoder.decode(clip.chunks[i]), RESULT_OK);
                const bool shown = decoder.frameInfo.planeY != nullptr;
                if (i == c.seekTo + 1 || i == c.seekTo + 2) {
                    EXPECT_FALSE(shown) << "chunk " << i;
                    continue;
                }
                ASSERT_TRUE(shown) << "chunk " << i;
                inOrder = inOrder || decoder.frameInfo.vopCodingType == VOP_TYPE_B;
                if (inOrder) {
                    EXPECT_TRUE(stream.checksums.matches(i, decoder.picture)) << "chunk " << i;
                } else {
                    EXPECT_TRUE(isShownFrom(stream.checksums, c.seekTo, decoder.picture)) << "chunk " << i;
                }
            }
            EXPECT_TRUE(inOrder);
        }
    }
}

}  // namespace
}  // namespace qumo::test
