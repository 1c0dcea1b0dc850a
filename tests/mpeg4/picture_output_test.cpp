// What reaches the caller's buffer from whole decoded clips: cut to the declared size, alike in every buffer, with
// padded rows, and named in the frame information.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "mpeg4/clip_match.h"
#include "support/drawn_scene.h"
#include "support/qm51_clip.h"
#include "support/test_decoder.h"

namespace qumo::test::visual {
namespace {

// The top left `width` by `height` of a picture.
Frame cut(const Frame& frame, int width, int height) {
    Frame out(width, height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&out.y[static_cast<size_t>(y) * width], &frame.y[static_cast<size_t>(y) * frame.width], width);
    }
    for (int y = 0; y < out.chromaHeight(); ++y) {
        const size_t from = static_cast<size_t>(y) * frame.chromaWidth();
        const size_t to = static_cast<size_t>(y) * out.chromaWidth();
        std::memcpy(&out.u[to], &frame.u[from], out.chromaWidth());
        std::memcpy(&out.v[to], &frame.v[from], out.chromaWidth());
    }
    return out;
}

TEST(PictureOutput, ALargerStreamIsCutToTheDeclaredSize) {
    const EncodedClip encoded = encodeClip(drawScene(96, 64, 7), {.bVops = 2});
    TestDecoder decoder(encoded.clip.fourCC, 48, 32);
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK);
        EXPECT_TRUE(matches(cut(encoded.shown[i], 48, 32), decoder.picture)) << "chunk " << i;
    }
}

// A later layer header of another size changes neither the frame size nor what is written.
TEST(PictureOutput, ALaterLargerHeaderKeepsTheFirstSize) {
    const EncodedClip small = encodeClip(drawScene(48, 32, 2), {});
    const EncodedClip large = encodeClip(drawScene(96, 64, 2), {});
    TestDecoder decoder(small.clip.fourCC, 48, 32);
    ASSERT_EQ(decoder.decode(small.clip.chunks[0]), RESULT_OK);
    for (const Bytes& chunk : large.clip.chunks) decoder.decode(chunk);
    for (size_t i = 0; i < small.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(small.clip.chunks[i]), RESULT_OK);
        EXPECT_TRUE(matches(small.shown[i], decoder.picture)) << "chunk " << i;
    }
}

// Spliced streams: the chunks under a later layer header of another size, larger or smaller or on the same grid of
// macroblocks, are refused and write nothing, repeat chunks among them, and those under a header of the first size
// decode and repeat as before. The refused header may reach the handle through get-info too. QM51 as well, whose
// layer headers reach the MPEG-4 decoder through its converter.
TEST(PictureOutput, ALayerOfAnotherSizeIsRefusedUpToOneOfTheFirstSize) {
    const struct {
        int width, height, otherWidth, otherHeight;
    } kSizes[] = {{48, 32, 96, 64}, {96, 64, 48, 32}, {40, 24, 48, 32}, {48, 32, 40, 24}, {48, 32, 48, 48}};
    const Bytes kRepeatChunks[] = {{0x7F}, {0x7F, 0x7F}};
    for (const auto& size : kSizes) {
        const EncodedClip first = encodeClip(drawScene(size.width, size.height, 6), {.gop = 3});
        const EncodedClip other = encodeClip(drawScene(size.otherWidth, size.otherHeight, 6, 2), {.gop = 3});
        for (const bool qm51 : {false, true}) {
            for (const bool getInfo : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " then " << size.otherWidth
                                                << "x" << size.otherHeight << (qm51 ? ", QM51" : "")
                                                << (getInfo ? ", its header through get-info" : ""));
                const Clip firstClip = qm51 ? toQm51(first.clip) : first.clip;
                const Clip otherClip = qm51 ? toQm51(other.clip) : other.clip;
                TestDecoder decoder(firstClip.fourCC, size.width, size.height);
                // Each chunk is followed by a repeat chunk, which shows the picture again.
                const auto decodes = [&](size_t i) {
                    ASSERT_EQ(decoder.decode(firstClip.chunks[i]), RESULT_OK) << "chunk " << i;
                    EXPECT_TRUE(matches(first.shown[i], decoder.picture)) << "chunk " << i;
                    const Bytes& repeat = kRepeatChunks[i % 2];
                    std::fill(decoder.picture.begin(), decoder.picture.end(), uint8_t{0x5A});
                    ASSERT_EQ(decoder.decode(repeat), RESULT_OK) << "repeat of " << repeat.size() << " after " << i;
                    EXPECT_TRUE(matches(first.shown[i], decoder.picture)) << "repeat after chunk " << i;
                };
                const auto isRefused = [&](const Bytes& chunk, const testing::Message& what) {
                    std::fill(decoder.picture.begin(), decoder.picture.end(), uint8_t{0x5A});
                    EXPECT_EQ(decoder.decode(chunk), RESULT_BAD_SIZE) << what;
                    EXPECT_EQ(decoder.frameInfo.planeY, nullptr) << what;
                    EXPECT_TRUE(std::all_of(decoder.picture.begin(), decoder.picture.end(), [](uint8_t sample) {
                        return sample == 0x5A;
                    })) << what;
                };

                for (size_t i = 0; i < 3; ++i) decodes(i);
                size_t otherFirst = 0;
                if (getInfo) {
                    DecoderInfoRecord info{};
                    info.input = otherClip.chunks[0].data();
                    info.inputLength = static_cast<int32_t>(otherClip.chunks[0].size());
                    EXPECT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_BAD_SIZE);
                    otherFirst = 1;
                }
                for (size_t i = otherFirst; i < otherClip.chunks.size(); ++i) {
                    isRefused(otherClip.chunks[i], testing::Message() << "other chunk " << i);
                    const Bytes& repeat = kRepeatChunks[i % 2];
                    isRefused(repeat, testing::Message()
                                          << "repeat of " << repeat.size() << " after other chunk " << i);
                }
                for (size_t i = 3; i < firstClip.chunks.size(); ++i) decodes(i);
            }
        }
    }
}

// Clips of one size spliced, plain, with packed B-VOPs and with B-VOPs that come after their references: every
// picture of the second is the one that a fresh handle gives of it.
TEST(PictureOutput, ASplicedClipOfTheSameSizeDecodesAsOnAFreshHandle) {
    const EncodedClip plain = encodeClip(drawScene(64, 48, 8), {});
    const EncodedClip packed = encodeClip(drawScene(64, 48, 8, 2), {.bVops = 1});
    const EncodedClip unpacked = encodeClip(drawScene(64, 48, 8, 3), {.bVops = 2, .packed = false});
    const struct {
        const char* name;
        const EncodedClip &first, &then;
    } kSplices[] = {{"plain, then packed", plain, packed},
                    {"packed, then plain", packed, plain},
                    {"packed, then unpacked", packed, unpacked},
                    {"unpacked, then packed", unpacked, packed},
                    {"unpacked, then plain", unpacked, plain}};
    for (const auto& splice : kSplices) {
        SCOPED_TRACE(splice.name);
        TestDecoder spliced(splice.first.clip.fourCC, 64, 48);
        for (const Bytes& chunk : splice.first.clip.chunks) ASSERT_EQ(spliced.decode(chunk), RESULT_OK);
        TestDecoder fresh(splice.then.clip.fourCC, 64, 48);
        for (size_t i = 0; i < splice.then.clip.chunks.size(); ++i) {
            ASSERT_EQ(spliced.decode(splice.then.clip.chunks[i]), RESULT_OK);
            ASSERT_EQ(fresh.decode(splice.then.clip.chunks[i]), RESULT_OK);
            EXPECT_EQ(spliced.picture, fresh.picture) << "chunk " << i;
        }
    }
}

// Renderers hand out a few buffers in turn, each holding an older picture. Without postprocessing that makes no
// difference, though not-coded macroblocks and B-VOPs would gladly leave what a buffer held.
TEST(PictureOutput, EveryBufferGetsTheWholePicture) {
    const EncodedClip encoded = encodeClip(drawScene(64, 48, 10), {.bVops = 1});
    TestDecoder decoder(encoded.clip.fourCC, 64, 48);
    std::vector<std::vector<uint8_t>> buffers(3, std::vector<uint8_t>(decoder.picture.size()));
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        std::vector<uint8_t>& buffer = buffers[i % buffers.size()];
        DecoderFrameRecord frame{};
        frame.input = encoded.clip.chunks[i].data();
        frame.inputLength = static_cast<int32_t>(encoded.clip.chunks[i].size());
        frame.output = buffer.data();
        ASSERT_EQ(decoder.call(OP_DECODE, &frame), RESULT_OK);
        EXPECT_TRUE(matches(encoded.shown[i], buffer)) << "chunk " << i;
    }
}

// Both roads to the buffer, macroblock by macroblock and the whole picture at the end, name the picture written.
TEST(PictureOutput, FrameInformationNamesThePictureWritten) {
    const EncodedClip encoded = encodeClip(drawScene(64, 48, 7), {.bVops = 2});
    TestDecoder decoder(encoded.clip.fourCC, 64, 48);
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[i]), RESULT_OK);
        const FrameInfoRecord& info = decoder.frameInfo;
        ASSERT_NE(info.planeY, nullptr) << "chunk " << i;
        for (int y = 0; y < 48; ++y) {
            ASSERT_EQ(
                std::memcmp(info.planeY + static_cast<ptrdiff_t>(y) * info.lumaStride, &decoder.picture[y * 64], 64), 0)
                << "chunk " << i << ", row " << y;
        }
    }

    DecoderFrameRecord frame{};
    frame.input = encoded.clip.chunks[0].data();
    frame.inputLength = static_cast<int32_t>(encoded.clip.chunks[0].size());
    FrameInfoRecord info{};
    ASSERT_EQ(decoder.call(OP_DECODE, &frame, &info), RESULT_OK);
    EXPECT_EQ(info.planeY, nullptr);
}

// 24-bit rows are padded to four bytes. At a width that is no multiple of four every row must still hold the same
// colours as the 32-bit picture.
TEST(PictureOutput, TwentyFourBitRowsArePadded) {
    constexpr int kWidth = 50;
    constexpr int kHeight = 38;
    const EncodedClip encoded = encodeClip(drawScene(kWidth, kHeight, 4), {.bVops = 1});
    TestDecoder rgb24(encoded.clip.fourCC, {OUTPUT_RGB, 24, kWidth, -kHeight});
    TestDecoder rgb32(encoded.clip.fourCC, {OUTPUT_RGB, 32, kWidth, -kHeight});
    const int stride = (3 * kWidth + 3) / 4 * 4;
    ASSERT_EQ(rgb24.picture.size(), static_cast<size_t>(stride * kHeight));
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(rgb24.decode(encoded.clip.chunks[i]), RESULT_OK);
        ASSERT_EQ(rgb32.decode(encoded.clip.chunks[i]), RESULT_OK);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(rgb24.picture[y * stride + 3 * x + c], rgb32.picture[(y * kWidth + x) * 4 + c])
                        << "chunk " << i << " at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qumo::test::visual
