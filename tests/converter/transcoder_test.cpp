// One chunk at a time through transcodeFrame and the QM51 entry: capacity, damage, sizes and streams side by side.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "converter/readers/stream_parser.h"
#include "converter/writers/stream_writer.h"
#include "framework/fourcc.h"
#include "support/drawn_scene.h"
#include "support/family311_clip.h"
#include "support/mpeg4_writer.h"
#include "support/qm51_clip.h"
#include "support/random.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

using converter::StreamParams;
using converter::TRANSCODE_311_TO_QM51;
using converter::TRANSCODE_QM51_TO_MP4;
using converter::transcodeFrame;

constexpr uint32_t kCodec = fourCC("QM51");

Bytes play(const Clip& clip, uint32_t codec) {
    TestDecoder decoder(codec, clip.width, clip.height);
    Bytes pictures;
    for (const Bytes& chunk : clip.chunks) {
        EXPECT_EQ(decoder.decode(chunk), RESULT_OK);
        pictures.insert(pictures.end(), decoder.picture.begin(), decoder.picture.end());
    }
    return pictures;
}

StreamParams paramsOf(const Clip& clip) { return {.frameWidth = clip.width, .frameHeight = clip.height}; }

// The older family's I pictures carry over exactly. Its P pictures are reconstructed with MPEG-4's inverse DCT in
// place of the older family's, which rounds a few samples otherwise, and those differences drift until the next I
// picture.
TEST(Qm51FromOlderFamily, IPicturesEqualTheOlderDecodersAndPPicturesNearlySo) {
    for (const uint64_t seed : {1, 2, 3, 4}) {
        const Clip older = family::makeClip(96, 80, 12, seed);
        const Bytes expected = play(older, older.fourCC);
        const Bytes converted = play(toQm51(older), kCodec);
        ASSERT_EQ(converted.size(), expected.size());
        const size_t pictureSize = 96 * 80 * 3 / 2;
        for (size_t picture = 0; picture < older.chunks.size(); ++picture) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", picture " << picture);
            const auto begin = expected.begin() + picture * pictureSize;
            const auto other = converted.begin() + picture * pictureSize;
            if (picture % 6 == 0) {
                EXPECT_TRUE(std::equal(begin, begin + pictureSize, other));
                continue;
            }
            size_t differing = 0;
            int largest = 0;
            for (size_t i = 0; i < pictureSize; ++i) {
                const int difference = std::abs(begin[i] - other[i]);
                differing += difference != 0;
                largest = std::max(largest, difference);
            }
            EXPECT_LE(largest, 3);
            EXPECT_LT(differing, pictureSize / 32);
        }
    }
}

TEST(Qm51Transcoder, ATooSmallBufferFailsAndNothingIsWrittenBeyondIt) {
    const Clip older = family::makeClip(64, 48, 2);
    StreamParams params = paramsOf(older);
    const Bytes qm51 = convertChunk(params, older.chunks[0], TRANSCODE_311_TO_QM51).bytes;

    StreamParams decoding = paramsOf(older);
    const ConvertedChunk whole = convertChunk(decoding, qm51, TRANSCODE_QM51_TO_MP4);
    ASSERT_EQ(whole.result, RESULT_OK);
    for (const size_t capacity : {size_t{0}, size_t{1}, whole.bytes.size() / 2, whole.bytes.size() - 1}) {
        Bytes buffer(capacity + 64, 0xEE);
        StreamParams again = paramsOf(older);
        const converter::Transcoded failed =
            transcodeFrame(again, qm51, std::span(buffer).first(capacity), TRANSCODE_QM51_TO_MP4);
        EXPECT_EQ(failed.result, RESULT_OUT_OF_MEMORY);
        EXPECT_EQ(failed.length, 0U);
        EXPECT_EQ(failed.capacityNeeded, whole.bytes.size());
        EXPECT_TRUE(std::all_of(buffer.begin() + capacity, buffer.end(), [](uint8_t b) { return b == 0xEE; }));

        // The failure took nothing from the stream's state: the same chunk converts as before.
        EXPECT_EQ(convertChunk(again, qm51, TRANSCODE_QM51_TO_MP4).bytes, whole.bytes);
    }
}

// A flat picture costs MPEG-4 some bits for every macroblock, and QM51 next to nothing.
TEST(Qm51Entry, ItsBufferGrowsForAChunkThatExpandsFarBeyondTwiceItsSize) {
    Clip flat{fourCC("QUM4"), 1024, 768, {}};
    family::StreamWriter writer(flat.width, flat.height);
    family::Picture picture;
    picture.macroblocks.resize(writer.macroblockCount());
    flat.chunks.push_back(writer.write(picture));
    const Clip qm51 = toQm51(flat);

    StreamParams params = paramsOf(flat);
    const size_t expanded = convertChunk(params, qm51.chunks[0], TRANSCODE_QM51_TO_MP4).bytes.size();
    ASSERT_GT(expanded, 2 * qm51.chunks[0].size() + 2000);
    EXPECT_EQ(play(qm51, kCodec), play(flat, flat.fourCC));
}

// Where each VOP of a chunk begins, at its start code.
std::vector<size_t> vopStarts(const Bytes& chunk) {
    static constexpr uint8_t kVopStartCode[] = {0, 0, 1, 0xB6};
    std::vector<size_t> starts;
    for (auto at = chunk.begin();
         (at = std::search(at, chunk.end(), std::begin(kVopStartCode), std::end(kVopStartCode))) != chunk.end(); ++at) {
        starts.push_back(static_cast<size_t>(at - chunk.begin()));
    }
    return starts;
}

// A B-VOP, alone or packed behind a P-VOP, comes out as it went in; only I-VOPs are key frames.
TEST(Qm51Transcoder, BVopsPassUnchangedAndOnlyIVopsAreKeyFrames) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed);
        const visual::EncoderSettings settings{.bVops = 1, .gop = 4, .packed = packed};
        const Clip qm51 = toQm51(visual::encodeClip(visual::drawScene(64, 48, 9), settings).clip);
        StreamParams params = paramsOf(qm51);
        int bVops = 0;
        int packedVops = 0;
        for (const Bytes& chunk : qm51.chunks) {
            const std::vector<size_t> starts = vopStarts(chunk);
            ASSERT_FALSE(starts.empty());
            const int type = chunk[starts[0] + 4] >> 6;
            const ConvertedChunk converted = convertChunk(params, chunk, TRANSCODE_QM51_TO_MP4);
            ASSERT_EQ(converted.result, RESULT_OK);
            EXPECT_EQ(converted.flags, type == 0 ? converter::kKeyFrameFlag : 0);
            if (type == 2) {
                ++bVops;
                EXPECT_EQ(converted.bytes, chunk);
            } else if (starts.size() > 1) {
                ++packedVops;
                const Bytes behind(chunk.begin() + static_cast<ptrdiff_t>(starts[1]), chunk.end());
                ASSERT_GE(converted.bytes.size(), behind.size());
                EXPECT_TRUE(std::equal(behind.rbegin(), behind.rend(), converted.bytes.rbegin()));
            }
        }
        EXPECT_GT(packed ? packedVops : bVops, 0);
    }
}

TEST(Qm51Transcoder, AChunkWithoutAUsableVopHeaderPassesUnchanged) {
    Random random;
    Bytes noise(300);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random.next() | 0x80);  // no start code in it
    for (const Bytes& chunk : {noise, Bytes{0, 0, 1, 0xB6}, Bytes{0, 0, 1, 0xB3, 1, 2, 3, 4, 5}}) {
        StreamParams params{.frameWidth = 64, .frameHeight = 48};
        const ConvertedChunk converted = convertChunk(params, chunk, TRANSCODE_QM51_TO_MP4);
        EXPECT_EQ(converted.result, RESULT_OK);
        EXPECT_EQ(converted.bytes, chunk);
    }
}

// Rewrites the macroblocks of a QM51 P picture as four-vector macroblocks with no coefficients, whose quantiser
// changes by `dquant`. `params` has seen the layer header.
Bytes fourVectorPicture(const Bytes& qm51, StreamParams params, int dquant) {
    using namespace converter;
    StreamBitReader reader(qm51.data(), qm51.size());
    FrameHeader header;
    const Owned<StreamParser> parser = createQM51Parser();
    EXPECT_EQ(parser->ReadHeader(reader, params, header), RESULT_OK);
    EXPECT_EQ(header.vopCodingType, VopType::P);
    EXPECT_TRUE(header.vopCoded);

    Bytes bytes(qm51.size() + 4096);
    StreamBitWriter output(bytes);
    const size_t headerBits = reader.position();
    StreamBitReader copy(qm51.data(), qm51.size());
    for (size_t bit = 0; bit < headerBits; ++bit) output.PutFlag(copy.getFlag());

    const Owned<StreamWriter> writer = createQM51Writer();
    EXPECT_TRUE(writer->BeginFrame(params, header));
    MacroblockRecord record;
    record.mbType = MbType::Inter4V;
    record.dquant = dquant;
    record.mvd = {MotionVector{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    for (int y = 0; y < params.mbRows(); ++y) {
        for (int x = 0; x < params.mbColumns(); ++x) EXPECT_TRUE(writer->WriteMacroblock(output, x, y, record));
    }
    EXPECT_TRUE(writer->EndFrame(output));
    bytes.resize(output.BytesWritten());
    return bytes;
}

TEST(Qm51Transcoder, AQuantiserChangeOnAFourVectorMacroblockIsRefused) {
    const Clip older = family::makeClip(64, 48, 2);
    const Clip qm51 = toQm51(older);
    for (const int dquant : {0, 1, -2}) {
        StreamParams params = paramsOf(older);
        ASSERT_EQ(convertChunk(params, qm51.chunks[0], TRANSCODE_QM51_TO_MP4).result, RESULT_OK);
        const Bytes picture = fourVectorPicture(qm51.chunks[1], params, dquant);
        EXPECT_EQ(convertChunk(params, picture, TRANSCODE_QM51_TO_MP4).result,
                  dquant == 0 ? RESULT_OK : RESULT_INVALID);
    }
}

// A P picture has no layer header, so the size is the one given at init.
TEST(Qm51Entry, PictureSizesBeyond2048AreRefused) {
    const Clip qm51 = toQm51(family::makeClip(64, 48, 2));
    for (const auto& [width, height] : {std::pair{2064, 48}, {64, 2064}, {16, 48}}) {
        TestDecoder decoder(kCodec, width, height);
        ASSERT_EQ(decoder.initResult(), RESULT_OK);
        EXPECT_EQ(decoder.decode(qm51.chunks[1]), RESULT_BAD_SIZE);
    }
    StreamParams largest{.frameWidth = 2048, .frameHeight = 2048};
    EXPECT_NE(convertChunk(largest, qm51.chunks[1], TRANSCODE_QM51_TO_MP4).result, RESULT_BAD_SIZE);
}

// The chunk with its layer header's size replaced: 13 bits of width from bit 37 after the start code, in a layer
// without an object layer identifier, and 13 of height from bit 51.
Bytes withLayerSize(Bytes chunk, int width, int height) {
    const uint8_t startCode[] = {0, 0, 1, 0x20};
    const auto layer = std::search(chunk.begin(), chunk.end(), std::begin(startCode), std::end(startCode));
    EXPECT_NE(layer, chunk.end());
    const size_t start = 8 * static_cast<size_t>(layer - chunk.begin() + 4);
    const auto put = [&](size_t bit, int value) {
        for (int i = 0; i < 13; ++i, ++bit) {
            const auto mask = static_cast<uint8_t>(0x80 >> bit % 8);
            chunk[bit / 8] =
                static_cast<uint8_t>((value >> (12 - i) & 1) != 0 ? chunk[bit / 8] | mask : chunk[bit / 8] & ~mask);
        }
    };
    put(start + 37, width);
    put(start + 51, height);
    return chunk;
}

DecoderResult getInfo(TestDecoder& decoder, const Bytes& chunk) {
    DecoderInfoRecord info{};
    info.input = chunk.data();
    info.inputLength = static_cast<int32_t>(chunk.size());
    return decoder.call(OP_GET_INFO, &info);
}

// Mid-stream, a layer header of a size that the converter refuses, in a decoded chunk or given to get-info: the
// chunks under it are refused and write nothing, repeat chunks among them, up to a layer header of the first size.
TEST(Qm51Entry, TheChunksUnderALayerOfARefusedSizeAreRefused) {
    const Clip qm51 = toQm51(visual::encodeClip(visual::drawScene(48, 32, 6), {.gop = 3}).clip);
    const Bytes alone = play(qm51, kCodec);
    const size_t pictureSize = alone.size() / qm51.chunks.size();
    const Bytes kRepeatChunks[] = {{0x7F}, {0x7F, 0x7F}};
    for (const auto& [width, height] : {std::pair{16, 32}, {2064, 32}, {48, 2064}}) {
        for (const bool throughGetInfo : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << (throughGetInfo ? " through get-info" : ""));
            TestDecoder decoder(kCodec, qm51.width, qm51.height);
            const auto decodesAlone = [&](size_t i) {
                ASSERT_EQ(decoder.decode(qm51.chunks[i]), RESULT_OK) << "chunk " << i;
                EXPECT_TRUE(std::equal(decoder.picture.begin(), decoder.picture.end(),
                                       alone.begin() + static_cast<ptrdiff_t>(i * pictureSize)))
                    << "chunk " << i;
            };
            for (size_t i = 0; i < 3; ++i) decodesAlone(i);

            const Bytes refused = withLayerSize(qm51.chunks[0], width, height);
            EXPECT_EQ(throughGetInfo ? getInfo(decoder, refused) : decoder.decode(refused), RESULT_BAD_SIZE);
            for (const Bytes& chunk : {qm51.chunks[1], kRepeatChunks[0], qm51.chunks[2], kRepeatChunks[1]}) {
                std::fill(decoder.picture.begin(), decoder.picture.end(), uint8_t{0x5A});
                EXPECT_EQ(decoder.decode(chunk), RESULT_BAD_SIZE) << chunk.size() << " bytes";
                EXPECT_EQ(getInfo(decoder, chunk), RESULT_BAD_SIZE) << chunk.size() << " bytes";
                EXPECT_TRUE(std::all_of(decoder.picture.begin(), decoder.picture.end(),
                                        [](uint8_t sample) { return sample == 0x5A; }))
                    << chunk.size() << " bytes";
            }
            for (size_t i = 3; i < qm51.chunks.size(); ++i) decodesAlone(i);
        }
    }
}

// A container may give the layer header apart, through get-info, and no picture size at init: the converter takes
// the size from that header, as the decoder does.
TEST(Qm51Entry, TheLayerHeaderMayComeApart) {
    const Clip qm51 = toQm51(visual::encodeClip(visual::drawScene(48, 32, 3), {}).clip);
    const Bytes alone = play(qm51, kCodec);
    const Bytes& first = qm51.chunks[0];
    const uint8_t vopStartCode[] = {0, 0, 1, 0xB6};
    const auto vop = std::search(first.begin(), first.end(), std::begin(vopStartCode), std::end(vopStartCode));
    ASSERT_NE(vop, first.end());

    DecoderInitRecord init = initRecord(kCodec, {OUTPUT_I420, 12, qm51.width, qm51.height});
    init.frameWidth = init.frameHeight = 0;
    TestDecoder decoder(init);
    ASSERT_EQ(getInfo(decoder, Bytes(first.begin(), vop)), RESULT_OK);
    Bytes pictures;
    for (size_t i = 0; i < qm51.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(i == 0 ? Bytes(vop, first.end()) : qm51.chunks[i]), RESULT_OK) << "chunk " << i;
        pictures.insert(pictures.end(), decoder.picture.begin(), decoder.picture.end());
    }
    EXPECT_EQ(pictures, alone);
}

// Damage anywhere in the macroblock data: the chunk converts or is refused with result 3, and the next one decodes
// as it should.
TEST(Qm51Entry, DamagedChunksAreRefusedOrConvertedAndTheHandleGoesOn) {
    const Clip older = family::makeClip(80, 64, 3);
    const Clip qm51 = toQm51(older);
    const Bytes expected = play(qm51, kCodec);
    Random random;
    int refused = 0;
    for (int trial = 0; trial < 300; ++trial) {
        TestDecoder decoder(kCodec, older.width, older.height);
        ASSERT_EQ(decoder.decode(qm51.chunks[0]), RESULT_OK);
        Bytes damaged = qm51.chunks[1];
        const int first = random.between(8, static_cast<int>(damaged.size()) - 1);
        const int last = trial % 3 == 0 ? static_cast<int>(damaged.size()) : first + random.between(1, 8);
        const auto fill = static_cast<uint8_t>(trial % 2 == 0 ? 0xFF : random.next());
        for (int i = first; i < std::min<int>(last, static_cast<int>(damaged.size())); ++i) {
            damaged[i] = trial % 4 == 1 ? static_cast<uint8_t>(random.next()) : fill;
        }
        const DecoderResult result = decoder.decode(damaged);
        ASSERT_TRUE(result == RESULT_OK || result == RESULT_INVALID) << result;
        refused += result == RESULT_INVALID;

        ASSERT_EQ(decoder.decode(qm51.chunks[0]), RESULT_OK);
        ASSERT_TRUE(std::equal(decoder.picture.begin(), decoder.picture.end(), expected.begin()));
    }
    EXPECT_GT(refused, 0);
}

// Each handle keeps its own frame size and stream state.
TEST(Qm51Entry, StreamsOfDifferentSizesDecodeSideBySide) {
    const Clip small = toQm51(family::makeClip(64, 48, 8, 3));
    const Clip large = toQm51(family::makeClip(176, 144, 8, 4));
    const Bytes smallAlone = play(small, kCodec);
    const Bytes largeAlone = play(large, kCodec);

    {
        TestDecoder a(kCodec, small.width, small.height);
        TestDecoder b(kCodec, large.width, large.height);
        Bytes fromA;
        Bytes fromB;
        for (size_t i = 0; i < small.chunks.size(); ++i) {
            ASSERT_EQ(a.decode(small.chunks[i]), RESULT_OK);
            ASSERT_EQ(b.decode(large.chunks[i]), RESULT_OK);
            fromA.insert(fromA.end(), a.picture.begin(), a.picture.end());
            fromB.insert(fromB.end(), b.picture.begin(), b.picture.end());
        }
        EXPECT_EQ(fromA, smallAlone);
        EXPECT_EQ(fromB, largeAlone);
    }

    Bytes onThreadA;
    Bytes onThreadB;
    std::thread first([&] {
        for (int round = 0; round < 4; ++round) onThreadA = play(small, kCodec);
    });
    std::thread second([&] {
        for (int round = 0; round < 4; ++round) onThreadB = play(large, kCodec);
    });
    first.join();
    second.join();
    EXPECT_EQ(onThreadA, smallAlone);
    EXPECT_EQ(onThreadB, largeAlone);
}

}  // namespace
}  // namespace qumo::test
