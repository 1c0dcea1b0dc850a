/*
 * Checks the entry for uncompressed planar pictures through chunks whose luma and two chroma
 * planes can be told apart by value. The tests cover the order of the chroma planes on input and
 * output, the row order and padding of RGB, and the formats, sizes and chunks that are refused.
 * Most go through TestDecoder, which holds the output picture; the last calls the entry directly
 * with no handle.
 */
#include <gtest/gtest.h>

#include "framework/fourcc.h"
#include "support/clip.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

// Luma counts up from 20; the chroma planes are flat.
Bytes rawChunk(int width, int height, uint8_t firstChroma, uint8_t secondChroma) {
    const int lumaSize = width * height;
    // The second chroma plane starts at lumaSize * 5 / 4, rounded down, even where the first is
    // shorter than that. At 19x7 the luma takes 133 bytes, the first plane 27 and a gap 6, so the
    // second starts at 166 and the chunk has 193 bytes.
    Bytes chunk(lumaSize * 5 / 4 + (width / 2) * (height / 2), secondChroma);
    for (int i = 0; i < lumaSize * 5 / 4; ++i) chunk[i] = i < lumaSize ? 20 + i % 200 : firstChroma;
    return chunk;
}

TEST(RawEntry, PutsUAndVInTheirPlacesAtAnySize) {
    constexpr uint8_t kU = 90, kV = 160;
    for (const auto& [width, height] : {std::pair{32, 16}, {19, 7}, {2, 2}}) {
        const int lumaSize = width * height;
        for (const uint32_t codec : {fourCC("YV12"), fourCC("yv12"), fourCC("QYUV")}) {
            // QYUV holds U first and the YV12 codes V first, so the same output is expected from
            // all three.
            const Bytes chunk =
                codec == fourCC("QYUV") ? rawChunk(width, height, kU, kV) : rawChunk(width, height, kV, kU);
            TestDecoder decoder(codec, {OUTPUT_YV12, 12, width, -height});
            ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + lumaSize, decoder.picture.begin()));
            EXPECT_EQ(decoder.picture[lumaSize], kV);
            EXPECT_EQ(decoder.picture[chunk.size() - 1], kU);

            ASSERT_EQ(decoder.setFormat({OUTPUT_YUY2, 16, width, height}), RESULT_OK);
            ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
            for (int i = 0; i < lumaSize; ++i) {
                ASSERT_EQ(decoder.picture[2 * i], chunk[i]);
                // YUY2 alternates U and V after each luma byte. Parity is taken from the column,
                // not from i: at width 19, i = 19 begins the second row and has U again.
                ASSERT_EQ(decoder.picture[2 * i + 1], i % width % 2 == 0 ? kU : kV);
            }
        }
    }
}

// The input code of the init record gives the order, whichever id chose the entry.
TEST(RawEntry, TakesTheChromaOrderFromTheInputCode) {
    constexpr uint8_t kU = 90, kV = 160;
    for (const auto& [codec, inputCode] :
         {std::pair{fourCC("QYUV"), fourCC("YV12")}, {fourCC("YV12"), fourCC("I420")}}) {
        const bool vFirst = inputCode == fourCC("YV12");
        TestDecoder decoder(selectDecoderEntry(codec), initRecord(inputCode, {OUTPUT_I420, 12, 4, 4}));
        ASSERT_EQ(decoder.decode(vFirst ? rawChunk(4, 4, kV, kU) : rawChunk(4, 4, kU, kV)), RESULT_OK);
        // A 4x4 picture has 16 luma bytes and 4 in each chroma plane, so I420 has U at 16 and V at
        // 20.
        EXPECT_EQ(decoder.picture[16], kU);
        EXPECT_EQ(decoder.picture[20], kV);
    }
}

TEST(RawEntry, WritesPaddedRowsBottomUp) {
    Bytes chunk = rawChunk(10, 4, 128, 128);
    // Luma 16 with neutral chroma is black and 235 is white, so only the last pixel of the top row
    // is lit.
    std::fill_n(chunk.begin(), 40, 16);
    chunk[9] = 235;
    TestDecoder decoder(fourCC("YV12"), {OUTPUT_RGB, 24, 10, 4});
    ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
    Bytes expected(4 * 32);
    // Ten pixels take 30 bytes, padded to 32. With a positive height the top row is stored last,
    // and its tenth pixel starts at byte 27.
    std::fill_n(&expected[3 * 32 + 27], 3, 255);
    EXPECT_EQ(decoder.picture, expected);
}

TEST(RawEntry, RefusesWhatItCannotConvertAndGoesOn) {
    for (const OutputFormatRecord& format :
         {OutputFormatRecord{OUTPUT_RGB, 8, 4, 4}, {OUTPUT_ABGR, 16, 4, 4}, {OUTPUT_USER, 0, 4, 4}}) {
        const TestDecoder refused(fourCC("YV12"), format);
        EXPECT_EQ(refused.initResult(), RESULT_OUT_OF_MEMORY);
        EXPECT_EQ(refused.handle(), nullptr);
    }
    EXPECT_EQ(TestDecoder(fourCC("YV12"), 0, 4).initResult(), RESULT_BAD_SIZE);

    TestDecoder decoder(fourCC("QYUV"), 4, 4);
    const Bytes chunk = rawChunk(4, 4, 1, 2);
    // A refused format leaves the earlier one in force, as the whole chunk decoded below shows.
    EXPECT_EQ(decoder.setFormat({OUTPUT_RGB, 8, 4, 4}), RESULT_OUT_OF_MEMORY);
    // One byte short is enough for a refusal, and the decoder still takes the next chunk.
    EXPECT_EQ(decoder.decode(std::span(chunk).first(chunk.size() - 1)), RESULT_INVALID);
    EXPECT_EQ(decoder.frameInfo.planeY, nullptr);
    EXPECT_EQ(decoder.decode(chunk), RESULT_OK);
    EXPECT_EQ(decoder.picture, chunk);
    EXPECT_NE(decoder.frameInfo.planeY, nullptr);

    // Nothing is written, so the frame information names no picture.
    decoder.frame.output = nullptr;
    EXPECT_EQ(decoder.call(OP_DECODE, &decoder.frame, &decoder.frameInfo), RESULT_OK);
    EXPECT_EQ(decoder.frameInfo.planeY, nullptr);
}

TEST(RawEntry, ChecksAFormatWithoutAHandle) {
    const auto check = [](OutputFormatRecord format) {
        // Without a handle the call can only judge the format: a negative height passes, a zero
        // height is a bad size and an unknown code is invalid.
        return selectDecoderEntry(fourCC("YV12"))(nullptr, OP_SET_OPTION, &format, nullptr);
    };
    EXPECT_EQ(check({OUTPUT_UYVY, 16, 4, -4}), RESULT_OK);
    EXPECT_EQ(check({OUTPUT_UYVY, 16, 4, 0}), RESULT_BAD_SIZE);
    EXPECT_EQ(check({fourCC("Y41P"), 12, 4, 4}), RESULT_INVALID);
}

}  // namespace
}  // namespace qumo::test
