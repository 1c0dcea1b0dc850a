// The operations of the older family's entry, and its way through the output stage.
#include <gmock/gmock.h>

#include "framework/fourcc.h"
#include "framework/memory.h"
#include "support/family311_clip.h"
#include "support/test_decoder.h"

namespace qumo::test::family {
namespace {

// The tests ask for the entry under this one id; the first test shows that other ids and spellings
// lead to the same function, so results here hold for them too.
constexpr uint32_t kCodec = fourCC("QUM4");

// The last picture of the clip.
Bytes play(TestDecoder& decoder, const Clip& clip) {
    // EXPECT lets the loop go on after a refusal. The chunks must go in clip order, because
    // predicted pictures build on the ones before them.
    for (const Bytes& chunk : clip.chunks) EXPECT_EQ(decoder.decode(chunk), RESULT_OK);
    return decoder.picture;
}

// Plays the clip in a decoder of its own, so the result owes nothing to earlier calls and can be
// compared with a decoder that was resized, refused or given options.
Bytes play(const Clip& clip) {
    TestDecoder decoder(clip.fourCC, clip.width, clip.height);
    return play(decoder, clip);
}

TEST(FamilyEntry, AnswersItsIdsAndOperations) {
    const DecoderEntry entry = selectDecoderEntry(kCodec);
    for (const uint32_t id : {fourCC("qum3"), fourCC("QUM5"), fourCC("Qum6"), fourCC("QLNC")}) {
        EXPECT_EQ(selectDecoderEntry(id), entry);
    }
    {
        // The inner scope ends this decoder before the block count below is taken; without it the
        // count would include what the decoder still holds.
        TestDecoder decoder(kCodec, 16, 16);
        DecoderInfoRecord info{};
        ProfileCheckConfig config{};
        EXPECT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_NOT_SUPPORTED);
        EXPECT_EQ(decoder.call(OP_FLUSH), RESULT_OK);
        EXPECT_EQ(decoder.call(OP_SET_PROFILE_CHECK, &config), RESULT_INVALID);
        // A decode call without a frame record is refused. The clip played at the end of this
        // block shows that none of the refused calls spoils the decoder.
        EXPECT_EQ(decoder.call(OP_DECODE), RESULT_INVALID);
        EXPECT_EQ(decoder.set(OPTION_POSTPROC_LEVEL, 7), RESULT_OK);
        play(decoder, makeClip(16, 16, 2));
    }
    EXPECT_EQ(liveBlockCount(), 0);

    // These four operations need a decoder, so a null handle is refused whatever else is passed.
    for (const DecoderOp op : {OP_RELEASE, OP_GET_INFO, OP_DECODE, OP_FLUSH}) {
        EXPECT_EQ(entry(nullptr, op, nullptr, nullptr), RESULT_INVALID);
    }
    OutputFormatRecord format{OUTPUT_YUY2, 16, 16, 16};
    // Setting an option with no option named takes a format instead, and that gets an answer even
    // without a decoder. Once an option is named, as in the loop below, a null handle is invalid.
    EXPECT_EQ(entry(nullptr, OP_SET_OPTION, &format, nullptr), RESULT_OK);
    for (DecoderOption option : {OPTION_POSTPROC_LEVEL, OPTION_SHOW_POSTPROC}) {
        EXPECT_EQ(entry(nullptr, OP_SET_OPTION, &format, &option), RESULT_INVALID);
    }
}

TEST(FamilyEntry, InitRefusesAnUnknownFormat) {
    // Three refusals: an unknown code, RGB at 8 bits, and an unknown code with a size of 0x0. The
    // last shows that a size still to come does not excuse the format, though the next test
    // accepts such a size with a known one.
    for (const OutputFormatRecord& format :
         {OutputFormatRecord{fourCC("NONE"), 16, 16, 16}, {OUTPUT_RGB, 8, 16, 16}, {fourCC("NONE"), 16, 0, 0}}) {
        const TestDecoder decoder(kCodec, format);
        EXPECT_EQ(decoder.initResult(), RESULT_INVALID);
        EXPECT_EQ(decoder.handle(), nullptr);
        // The test decoder is still in scope here, so a failed init has to release its own memory
        // and cannot leave that to a later release call.
        EXPECT_EQ(liveBlockCount(), 0);
    }
}

TEST(FamilyEntry, AUsableSizeMayFollowInit) {
    const Clip clip = makeClip(48, 32, 3);
    // None of these sizes can be decoded, yet init accepts them: both sides zero, one side zero,
    // and a width just above the 2048 that the picture tests reach.
    for (const auto& [width, height] : {std::pair{0, 0}, {48, 0}, {2050, 32}}) {
        TestDecoder decoder(kCodec, width, height);
        ASSERT_EQ(decoder.initResult(), RESULT_OK);
        // The size is judged at the first chunk, not at init. That chunk must leave no trace,
        // since the whole clip is then played from its start and has to match a fresh decoder.
        EXPECT_EQ(decoder.decode(clip.chunks[0]), RESULT_BAD_SIZE);
        ASSERT_EQ(decoder.setFormat({OUTPUT_I420, 12, 48, 32}), RESULT_OK);
        EXPECT_EQ(play(decoder, clip), play(clip));
    }
}

TEST(FamilyEntry, ConsumesWholeChunksAndSkipsSmallOnesWhenAsked) {
    TestDecoder decoder(kCodec, 16, 16);
    DecoderFrameRecord flags{};
    flags.skipSmallChunks = 1;
    flags.outputStride = -5;
    // Eight bytes is the longest chunk that counts as small; nine bytes are decoded.
    for (const int length : {8, 9}) {
        // A predicted picture of one macroblock, spelt in bits: type 01, quantiser 00111 = 7, skip
        // bits present, three zero bits that choose tables, then a 1 that skips the macroblock.
        // That makes 2 + 5 + 1 + 3 + 1 = 12 bits, the count expected below; the rest is padding.
        Bytes skippedMacroblock = {0b01'00111'1, 0b0'0'0'1'0000};
        skippedMacroblock.resize(length);
        EXPECT_EQ(decoder.decode(skippedMacroblock, flags), RESULT_OK);
        EXPECT_EQ(decoder.frame.decoded, length == 9);
        // Both calls leave no input over, the skipped chunk included, and both replace the stride
        // of -5 with 0.
        EXPECT_EQ(decoder.frame.inputLength, 0);
        EXPECT_EQ(decoder.frame.outputStride, 0);
        // With no picture before it, a skipped macroblock shows the grey 128 that references start
        // from. The 8-byte chunk writes nothing, so the buffer stays at zero.
        EXPECT_THAT(decoder.picture, testing::Each(length == 9 ? 128 : 0));
    }
    // The chunk that was passed over is not counted as a frame.
    EXPECT_EQ(decoder.frameInfo.frameCounter, 1);
    EXPECT_EQ(decoder.frameInfo.bitsConsumed, 12);
    EXPECT_EQ(decoder.frameInfo.quantMap[0], 7);
}

// The raw entry converts whole pictures, and knows nothing of skipped macroblocks or reused buffers.
TEST(FamilyEntry, RgbInAReusedBufferIsTheConvertedPicture) {
    const Clip clip = makeClip(48, 38, 8);
    for (const OutputFormatRecord& format : {OutputFormatRecord{OUTPUT_RGB, 24, 48, 38}, {OUTPUT_RGB, 32, 48, -38}}) {
        TestDecoder planar(kCodec, 48, 38);
        TestDecoder packed(kCodec, format);
        TestDecoder converter(fourCC("QYUV"), format);
        for (size_t index = 0; index < clip.chunks.size(); ++index) {
            planar.decode(clip.chunks[index]);
            if (index == 2) {
                // The packed decoder takes picture 2 with no output named in the record, so its
                // references move on while its buffer still shows picture 1. At picture 3,
                // macroblocks that are skipped must therefore be written again, or the buffer
                // would keep stale samples.
                DecoderFrameRecord unseen{};
                unseen.input = clip.chunks[index].data();
                unseen.inputLength = static_cast<int32_t>(clip.chunks[index].size());
                packed.call(OP_DECODE, &unseen);
                continue;
            }
            packed.decode(clip.chunks[index]);
            // The expected picture is the planar one sent through the raw entry in the same output
            // format, so both sides share one colour conversion.
            converter.decode(planar.picture);
            ASSERT_EQ(packed.picture, converter.picture) << format.bitCount << " bits, picture " << index;
        }
    }
}

// A container's chunk of no bytes stands for a dropped picture: it changes no picture and no reference, and its
// result says, as MPEG-4's does, that there was nothing to decode.
TEST(FamilyEntry, AnEmptyChunkDecodesNothing) {
    const Clip clip = makeClip(48, 32, 8);
    TestDecoder straight(kCodec, clip.width, clip.height);
    TestDecoder dropping(kCodec, clip.width, clip.height);
    for (size_t index = 0; index < clip.chunks.size(); ++index) {
        if (index == 2) {
            const Bytes shown = dropping.picture;
            // The empty chunk comes between pictures 1 and 2. The counter stays at 2, and the real
            // picture 2 then decodes as it does in the decoder that saw no gap.
            EXPECT_EQ(dropping.decode({}), RESULT_BAD_SIZE);
            EXPECT_EQ(dropping.frameInfo.planeY, nullptr);
            EXPECT_EQ(dropping.frameInfo.frameCounter, 2);
            EXPECT_EQ(dropping.picture, shown);
        }
        ASSERT_EQ(straight.decode(clip.chunks[index]), RESULT_OK);
        ASSERT_EQ(dropping.decode(clip.chunks[index]), RESULT_OK);
        EXPECT_EQ(dropping.picture, straight.picture) << "picture " << index;
    }
}

TEST(FamilyEntry, OptionsUpToTheLogoChangeThePictureButNotTheReferences) {
    // The logo begins to fade in after 25 pictures.
    const Clip whole = makeClip(96, 48, 40, 1, 7);
    // All but the last picture are played with the option on, the last one with it off. That last
    // picture matches the plain run only if the option never reached the samples kept for
    // prediction.
    Clip start = whole;
    start.chunks.pop_back();
    const Bytes plain = play(start);
    const Bytes plainEnd = play(whole);
    const struct {
        // The two values are the one that alters the picture and the neutral one, not true and
        // false: for the logo the altering value is 0, because it is hidden at 1. Showing the
        // postprocessing changes nothing by itself, hence its false.
        DecoderOption option;
        int on, off;
        bool shows;
    } kCases[] = {{OPTION_POSTPROC_LEVEL, 6, 0, true}, {OPTION_DEBLOCK, 4, 0, true},     {OPTION_DERING, 2, 0, true},
                  {OPTION_WARMTH, 8, 0, true},         {OPTION_BRIGHTNESS, 40, 0, true}, {OPTION_HIDE_LOGO, 0, 1, true},
                  {OPTION_SHOW_POSTPROC, 1, 0, false}};
    for (const auto& [option, on, off, shows] : kCases) {
        TestDecoder decoder(kCodec, whole.width, whole.height);
        EXPECT_EQ(decoder.set(option, on), RESULT_OK);
        EXPECT_EQ(play(decoder, start) != plain, shows) << option;
        decoder.set(option, off);
        decoder.decode(whole.chunks.back());
        EXPECT_EQ(decoder.picture, plainEnd) << option;
    }
}

}  // namespace
}  // namespace qumo::test::family
