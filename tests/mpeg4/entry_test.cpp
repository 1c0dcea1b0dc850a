// The operations of the MPEG-4 entry, on clips of the test encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "mpeg4/clip_match.h"
#include "support/drawn_scene.h"
#include "support/random.h"
#include "support/test_decoder.h"

namespace qumo::test::visual {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

EncodedClip packedClip(int count = 10) { return encodeClip(drawScene(kWidth, kHeight, count), {.bVops = 2}); }

TEST(Mpeg4Entry, GetInfoReadsTheLayerHeader) {
    const EncodedClip encoded = packedClip(1);
    TestDecoder decoder(encoded.clip.fourCC, 16, 16);
    DecoderInfoRecord info{};
    info.input = encoded.clip.chunks[0].data();
    info.inputLength = static_cast<int32_t>(encoded.clip.chunks[0].size());
    ASSERT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_OK);
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    EXPECT_EQ(info.outputFourCC, static_cast<uint32_t>(OUTPUT_I420));
    EXPECT_EQ(info.outputBitCount, 12);
}

// A packed chunk holds a P-VOP and a B-VOP: with small chunks skipped, each call takes one VOP.
TEST(Mpeg4Entry, SkippingSmallChunksTakesOneVopACall) {
    const EncodedClip encoded = packedClip(4);
    TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
    DecoderFrameRecord flags{};
    flags.skipSmallChunks = 1;

    const std::vector<uint8_t> tiny(6, 0);
    ASSERT_EQ(decoder.decode(tiny, flags), RESULT_OK);
    EXPECT_EQ(decoder.frame.decoded, 0);
    EXPECT_EQ(decoder.frame.inputLength, 0);

    ASSERT_EQ(decoder.decode(encoded.clip.chunks[0], flags), RESULT_OK);
    EXPECT_EQ(decoder.frame.decoded, 1);
    const Bytes& packed = encoded.clip.chunks[1];
    ASSERT_EQ(decoder.decode(packed, flags), RESULT_OK);
    const int rest = decoder.frame.inputLength;
    ASSERT_GT(rest, 0);
    ASSERT_LT(rest, static_cast<int>(packed.size()));
    ASSERT_EQ(decoder.decode(std::span(packed).last(rest), flags), RESULT_OK);
    // The byte that holds the stuffing of the last VOP may be left, to be skipped as small.
    EXPECT_LE(decoder.frame.inputLength, 1);
    EXPECT_EQ(decoder.frameInfo.vopCodingType, VOP_TYPE_B);
    EXPECT_TRUE(matches(encoded.shown[1], decoder.picture));
}

// Smooth playback decodes one VOP a chunk, so every picture comes one chunk late.
TEST(Mpeg4Entry, SmoothPlaybackShowsEachPictureOneChunkLate) {
    const EncodedClip encoded = packedClip();
    TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
    ASSERT_EQ(decoder.set(OPTION_SMOOTH_PLAYBACK, 1), RESULT_OK);
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK);
        EXPECT_TRUE(matches(encoded.shown[i == 0 ? 0 : i - 1], decoder.picture)) << "chunk " << i;
    }
}

// Sets vop_fcode_forward of the B-VOP whose start code begins at `start` to the forbidden 0. The encoder's layer
// counts 25 ticks a second, so vop_time_increment has 5 bits.
void forbidForwardFcode(Bytes& chunk, size_t start) {
    size_t bit = 8 * (start + 4) + 2;                       // vop_coding_type
    while ((chunk[bit / 8] & 0x80 >> bit % 8) != 0) ++bit;  // modulo_time_base
    bit += 1 + 1 + 5 + 1 + 1 + 3 + 5;  // its 0, marker, vop_time_increment, marker, vop_coded, thr, vop_quant
    for (const size_t end = bit + 3; bit < end; ++bit) chunk[bit / 8] &= static_cast<uint8_t>(~(0x80 >> bit % 8));
}

// Where the chunk's second VOP start code begins; the chunk's size when it holds one VOP alone.
size_t secondVop(const Bytes& chunk) {
    const uint8_t vopStartCode[] = {0, 0, 1, 0xB6};
    const auto second = std::search(chunk.begin() + 1, chunk.end(), std::begin(vopStartCode), std::end(vopStartCode));
    return static_cast<size_t>(second - chunk.begin());
}

// Chunks I0, P3 B1, B2, N, P6 B4, ...: B1 cannot be read. Its chunk is refused, or with smooth playback the chunk
// that was to show it, and the stream goes on as if B1 had been shown.
TEST(Mpeg4Entry, AnUnreadablePackedBVopCostsItsOwnPictureAlone) {
    const EncodedClip encoded = packedClip();
    std::vector<Bytes> chunks = encoded.clip.chunks;
    const size_t bVop = secondVop(chunks[1]);
    ASSERT_LT(bVop, chunks[1].size());
    forbidForwardFcode(chunks[1], bVop);
    for (const bool smooth : {false, true}) {
        TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
        ASSERT_EQ(decoder.set(OPTION_SMOOTH_PLAYBACK, smooth), RESULT_OK);
        const size_t refused = smooth ? 2 : 1;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const DecoderResult result = decoder.decode(chunks[i]);
            if (i == refused) {
                EXPECT_EQ(result, RESULT_BAD_SIZE) << "smooth " << smooth;
                continue;
            }
            ASSERT_EQ(result, RESULT_OK) << "smooth " << smooth << ", chunk " << i;
            const size_t shown = smooth && i > 0 ? i - 1 : i;
            EXPECT_TRUE(matches(encoded.shown[shown], decoder.picture)) << "smooth " << smooth << ", chunk " << i;
        }
    }
}

// A chunk may hold a P-VOP and both B-VOPs shown before it, with one placeholder behind: I0, P3 B1 B2, N, P6 B4 B5,
// N, P9 B7 B8, N. Every VOP is decoded once, in order. Smooth playback shows each picture a chunk late while it
// can; when VOPs of two chunks wait and a third comes, it decodes the older chunk's at once, so that B4 is not shown.
TEST(Mpeg4Entry, ChunksOfAPAndTwoBVopsKeepTheirReferences) {
    const EncodedClip encoded = packedClip();
    ASSERT_EQ(encoded.clip.chunks.size(), 10U);
    std::vector<Bytes> chunks;
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        Bytes chunk = encoded.clip.chunks[i];
        if (i % 3 == 1) {
            const Bytes& next = encoded.clip.chunks[++i];
            chunk.insert(chunk.end(), next.begin(), next.end());
        }
        chunks.push_back(std::move(chunk));
    }
    ASSERT_EQ(chunks.size(), 7U);

    struct Case {
        bool smooth;
        std::vector<size_t> shown;  // by chunk, the place of its picture in display order
    };
    for (const Case& c : {Case{false, {0, 2, 3, 5, 6, 8, 9}}, Case{true, {0, 0, 1, 2, 3, 5, 6}}}) {
        TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
        ASSERT_EQ(decoder.set(OPTION_SMOOTH_PLAYBACK, c.smooth), RESULT_OK);
        for (size_t i = 0; i < chunks.size(); ++i) {
            ASSERT_EQ(decoder.decode(chunks[i]), RESULT_OK) << "smooth " << c.smooth << ", chunk " << i;
            EXPECT_TRUE(matches(encoded.shown[c.shown[i]], decoder.picture))
                << "smooth " << c.smooth << ", chunk " << i;
        }
    }
}

// What waits for smooth playback belongs to the stream before a flush or a layer header: after I0 and P3 B1, the next
// reference, P6 B4 after a flush or I0 after a layer header, shows the reference before it, P3, and not B1.
TEST(Mpeg4Entry, FlushAndLayerHeaderDropTheVopsThatWait) {
    const EncodedClip encoded = packedClip();
    for (const bool flush : {true, false}) {
        TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
        ASSERT_EQ(decoder.set(OPTION_SMOOTH_PLAYBACK, 1), RESULT_OK);
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[0]), RESULT_OK);
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[1]), RESULT_OK);
        if (flush) {
            ASSERT_EQ(decoder.call(OP_FLUSH), RESULT_OK);
        }
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[flush ? 4 : 0]), RESULT_OK);
        EXPECT_TRUE(matches(encoded.shown[3], decoder.picture)) << "flush " << flush;
    }
}

// In a plain stream with B-VOPs, a reference is shown one picture late; a flush, as at a seek, ends that.
TEST(Mpeg4Entry, FlushEndsTheDelayOfReferences) {
    // Decoding order I0 P2 B1 I4 B3 P6 B5 I8.
    const EncodedClip encoded = encodeClip(drawScene(kWidth, kHeight, 9), {.bVops = 1, .gop = 4, .packed = false});
    ASSERT_EQ(encoded.clip.chunks.size(), 9U);
    for (const bool flush : {false, true}) {
        TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
        for (size_t i = 0; i < 7; ++i) ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK);
        if (flush) {
            ASSERT_EQ(decoder.call(OP_FLUSH), RESULT_OK);
        }
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[7]), RESULT_OK);
        EXPECT_TRUE(matches(encoded.shown[flush ? 7 : 5], decoder.picture)) << "flush " << flush;
    }
}

struct Report {
    int code;
    int profile;
    std::string message;
};
std::vector<Report> reports;

void collect(int32_t code, int32_t profile, const char* message) { reports.push_back({code, profile, message}); }

int32_t profileStatus(TestDecoder& decoder) {
    int32_t status = -1;
    EXPECT_EQ(decoder.call(OP_GET_PROFILE_STATUS, &status), RESULT_OK);
    return status;
}

// B-VOPs and 4MV macroblocks are beyond the smallest profile, within the next.
TEST(Mpeg4Entry, ProfileCheckingReportsAndDrops) {
    const EncodedClip encoded = packedClip();
    for (const int dropLimit : {0, 1}) {
        reports.clear();
        TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
        ProfileCheckConfig config{1, PROFILE_HANDHELD | PROFILE_PORTABLE, dropLimit, collect};
        ASSERT_EQ(decoder.call(OP_SET_PROFILE_CHECK, &config), RESULT_OK);
        for (const Bytes& chunk : encoded.clip.chunks) ASSERT_EQ(decoder.decode(chunk), RESULT_OK);

        EXPECT_EQ(profileStatus(decoder), PROFILE_PORTABLE);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.size() == 1, dropLimit == 1);
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].code, PROFILE_VIOLATION);
            EXPECT_EQ(reports[i].profile, PROFILE_HANDHELD);
            const std::string prefix = "Error #" + std::to_string(i + 1) + " (Handheld profile): ";
            EXPECT_EQ(reports[i].message.compare(0, prefix.size(), prefix), 0) << reports[i].message;
            EXPECT_EQ(reports[i].message.back(), '\n');
        }
        bool bVops = false;
        for (const Report& report : reports) bVops |= report.message.find("Usage of BVOP") != std::string::npos;
        EXPECT_EQ(bVops, dropLimit == 0);
    }

    // The last profile to go says that none is left.
    reports.clear();
    TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
    ProfileCheckConfig config{1, PROFILE_HANDHELD, 1, collect};
    ASSERT_EQ(decoder.call(OP_SET_PROFILE_CHECK, &config), RESULT_OK);
    for (const Bytes& chunk : encoded.clip.chunks) ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].code, PROFILE_NONE_LEFT);
    EXPECT_EQ(profileStatus(decoder), 0);
}

// The layer header may come in a chunk of its own, through get-info, as a container's format block gives it. Without
// any, there is no picture size, nor a picture to repeat.
TEST(Mpeg4Entry, TheLayerHeaderMayComeApart) {
    const EncodedClip encoded = encodeClip(drawScene(kWidth, kHeight, 4), {});
    const Bytes& first = encoded.clip.chunks[0];
    const uint8_t vopStartCode[] = {0, 0, 1, 0xB6};
    const auto vop = std::search(first.begin(), first.end(), std::begin(vopStartCode), std::end(vopStartCode));
    ASSERT_NE(vop, first.end());
    const Bytes headers(first.begin(), vop);
    const Bytes firstVop(vop, first.end());

    TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
    EXPECT_EQ(decoder.decode(firstVop), RESULT_BAD_SIZE);
    EXPECT_EQ(decoder.decode(Bytes{0x7F}), RESULT_BAD_SIZE);
    DecoderInfoRecord info{};
    info.input = headers.data();
    info.inputLength = static_cast<int32_t>(headers.size());
    ASSERT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_OK);
    // Nothing to show again yet: the frame buffers hold no picture of the stream.
    std::fill(decoder.picture.begin(), decoder.picture.end(), uint8_t{0xA5});
    EXPECT_EQ(decoder.decode(Bytes{0x7F}), RESULT_OK);
    EXPECT_EQ(decoder.frameInfo.planeY, nullptr);
    EXPECT_EQ(std::count(decoder.picture.begin(), decoder.picture.end(), 0xA5), std::ssize(decoder.picture));
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(i == 0 ? firstVop : encoded.clip.chunks[i]), RESULT_OK);
        EXPECT_TRUE(matches(encoded.shown[i], decoder.picture)) << "chunk " << i;
    }
}

// Flips bits of the layer header, counted from the end of its start code, to ask for tools the decoder refuses. The
// chunks of such a layer have no usable header, and only the first says why: at the start of a stream as after
// pictures of an earlier layer, whose state the refused header has begun to overwrite.
TEST(Mpeg4Entry, RefusesToolsItLacksAndGoesOn) {
    const EncodedClip encoded = encodeClip(drawScene(kWidth, kHeight, 3), {});
    const Bytes& first = encoded.clip.chunks[0];
    const uint8_t layerStartCode[] = {0, 0, 1, 0x20};
    const auto layer = std::search(first.begin(), first.end(), std::begin(layerStartCode), std::end(layerStartCode));
    ASSERT_NE(layer, first.end());
    const size_t layerBit = 8 * static_cast<size_t>(layer - first.begin() + 4);

    const Bytes kRepeatChunk = {0x7F};
    struct Refusal {
        int bit;  // video_object_layer_shape 1 (binary), or not_8_bit
        int reason;
    };
    for (const bool midStream : {false, true}) {
        for (const Refusal refusal : {Refusal{16, UNSUPPORTED_SHAPE}, Refusal{68, UNSUPPORTED_NOT_8_BIT}}) {
            SCOPED_TRACE(testing::Message() << "bit " << refusal.bit << (midStream ? ", mid-stream" : ""));
            Bytes chunk = first;
            const size_t bit = layerBit + refusal.bit;
            chunk[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
            TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
            if (midStream) {
                for (size_t i = 0; i < 2; ++i) ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK);
            }
            EXPECT_EQ(decoder.decode(chunk), RESULT_BAD_SIZE);
            EXPECT_NE(decoder.frameInfo.unsupportedReason & refusal.reason, 0);
            EXPECT_EQ(decoder.frameInfo.planeY, nullptr);
            // A repeat chunk shows no picture of the layer before.
            for (const Bytes* after : {&encoded.clip.chunks[1], &kRepeatChunk}) {
                EXPECT_EQ(decoder.decode(*after), RESULT_BAD_SIZE);
                EXPECT_EQ(decoder.frameInfo.unsupportedReason, 0);
                EXPECT_EQ(decoder.frameInfo.planeY, nullptr);
            }
            for (const Bytes* headers : {&std::as_const(chunk), &encoded.clip.chunks[1], &kRepeatChunk}) {
                DecoderInfoRecord info{};
                info.input = headers->data();
                info.inputLength = static_cast<int32_t>(headers->size());
                EXPECT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_BAD_SIZE);
            }
            for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
                ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK);
                EXPECT_TRUE(matches(encoded.shown[i], decoder.picture)) << "chunk " << i;
            }
        }
    }
}

// Cut and damaged chunks decode to something, within the buffers; the stream after them decodes as ever. With smooth
// playback, VOPs of the damaged chunks may wait: the layer header of the first chunk after them drops them.
TEST(Mpeg4Entry, DamagedChunksLeaveTheHandleWorking) {
    const EncodedClip encoded = encodeClip(drawScene(kWidth, kHeight, 7), {.bVops = 1, .packetMacroblocks = 4});
    for (const bool smooth : {false, true}) {
        TestDecoder decoder(encoded.clip.fourCC, kWidth, kHeight);
        ASSERT_EQ(decoder.set(OPTION_SMOOTH_PLAYBACK, smooth), RESULT_OK);
        Random random(7);
        for (int round = 0; round < 3; ++round) {
            for (const Bytes& chunk : encoded.clip.chunks) {
                Bytes damaged(chunk.begin(), chunk.begin() + random.between(1, static_cast<int>(chunk.size())));
                for (int flips = random.between(0, 8); flips > 0; --flips) {
                    const int bit = random.between(0, static_cast<int>(8 * damaged.size()) - 1);
                    damaged[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
                }
                decoder.decode(damaged);
            }
        }
        for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
            ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK) << "smooth " << smooth << ", chunk " << i;
            // The first shows the reference that the damage left.
            if (smooth && i == 0) continue;
            EXPECT_TRUE(matches(encoded.shown[smooth ? i - 1 : i], decoder.picture))
                << "smooth " << smooth << ", chunk " << i;
        }
    }
}

}  // namespace
}  // namespace qumo::test::visual
