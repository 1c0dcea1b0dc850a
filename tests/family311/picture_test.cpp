// Whole pictures through the entry, against their plain reconstruction.
#include <gmock/gmock.h>

#include <set>

#include "family311/plain_decoder.h"
#include "framework/fourcc.h"
#include "support/family311_clip.h"
#include "support/test_decoder.h"

namespace qumo::test::family {
namespace {

using mpeg4::MbType;

// Keeps a writer, a plain decoder and the decoder under test in step. Both decoders predict from
// their own last picture, so each picture has to reach both, once and in the same order; otherwise
// every later comparison is off.
struct Stream {
    Stream(int width, int height)
        : writer(width, height), plain(width, height), decoder(fourCC("QUM3"), width, height) {}

    // Intra blocks get DC level 128, which is the level a zero DC differential gives in a
    // picture's first macroblock, as the test of faulty blocks relies on. Other types get no
    // coefficients and whatever vector a new macroblock has.
    Picture flatPicture(int type, MbType mbType) const {
        Picture picture;
        picture.type = type;
        picture.macroblocks.resize(writer.macroblockCount());
        for (Macroblock& mb : picture.macroblocks) {
            mb.type = mbType;
            for (Levels& levels : mb.blocks) levels[0] = mbType == MbType::Intra ? 128 : 0;
        }
        return picture;
    }

    testing::AssertionResult decodesTo(const Bytes& chunk, const Picture& picture) {
        // A refusal returns before the plain decoder has run, so from then on the two hold
        // different references.
        if (decoder.decode(chunk) != RESULT_OK) return testing::AssertionFailure() << "refused";
        const Bytes expected = plain.decode(picture);
        if (decoder.picture == expected) return testing::AssertionSuccess();
        // The offset counts through the I420 picture: all of Y first, then the two chroma planes
        // at half size.
        return testing::AssertionFailure()
               << "differs at byte " << std::ranges::mismatch(expected, decoder.picture).in1 - expected.begin();
    }

    // Writer and plain decoder work from the same copy, so the caller's picture stays as it was
    // and can be played again.
    testing::AssertionResult plays(Picture picture) {
        const Bytes chunk = writer.write(picture);
        return decodesTo(chunk, picture);
    }

    StreamWriter writer;
    PlainDecoder plain;
    TestDecoder decoder;
};

TEST(FamilyPictures, EveryTableEscapeSliceCodeSkipModeAndRounding) {
    // 70 x 136 rounds up to 5 columns and 9 rows of macroblocks, so the right and bottom edges are
    // cropped in every comparison.
    Stream stream(70, 136);
    Random random;
    std::set<std::array<int, 4>> predictedModes;
    for (int index = 0; index < 32 * 5; ++index) {
        Picture picture = randomPicture(random, index % 5 == 0 ? 0 : 1, stream.writer.macroblockCount());
        picture.sliceCode = index / 5;
        picture.lumaSet = index % 3;
        picture.chromaSet = index / 15 % 3;
        ASSERT_TRUE(stream.plays(picture)) << "picture " << index;
        if (picture.type == 0) continue;
        predictedModes.insert(
            {picture.skipBitsPresent, stream.plain.rounding(), picture.dcTableBit, picture.vectorTableBit});
    }
    // Four choices of two values each make 16 combinations, and the random pictures must have met
    // them all.
    EXPECT_EQ(predictedModes.size(), 16);
    using testing::Each;
    // No counter may stay at zero; this guards the test itself, since a table entry that was never
    // written would prove nothing about its reader.
    EXPECT_THAT(stream.writer.eventCounts, Each(Each(Each(testing::Gt(0)))));
}

TEST(FamilyPictures, SmallPicturesAndMoreSlicesThanRows) {
    // One macroblock cropped to 2 x 2, a single column, a single row, and 3 x 2 macroblocks
    // cropped on both sides.
    for (const auto& [width, height] : {std::pair{2, 2}, {16, 48}, {64, 16}, {34, 18}}) {
        Stream stream(width, height);
        Random random(width);
        for (int index = 0; index < 40; ++index) {
            Picture picture = randomPicture(random, index % 8 == 0 ? 0 : 1, stream.writer.macroblockCount());
            picture.sliceCode = 23 + index / 4;
            ASSERT_TRUE(stream.plays(picture)) << width << "x" << height << ", picture " << index;
        }
    }
}

// Vectors leave the picture all along its edges, and the borders still hold what an earlier picture needed.
TEST(FamilyPictures, PaddingReachesTheLargestSizes) {
    for (const auto& [width, height, pictures] : {std::tuple{2048, 16, 5}, {16, 2048, 5}, {2048, 2048, 3}}) {
        Stream stream(width, height);
        Random random;
        for (int index = 0; index < pictures; ++index) {
            const int type = index == 0 ? 0 : 1;
            ASSERT_TRUE(stream.plays(randomPicture(random, type, stream.writer.macroblockCount())))
                << width << "x" << height << ", picture " << index;
        }
    }
}

TEST(FamilyPictures, SkippedMacroblocksRepeatThePictureBefore) {
    Stream stream(32, 32);
    Random random;
    const Picture skipped = stream.flatPicture(1, MbType::NotCoded);
    EXPECT_TRUE(stream.plays(skipped));
    EXPECT_TRUE(stream.plays(randomPicture(random, 0, 4)));
    // Repeats stay exact although the rounding may change between them, because a skipped
    // macroblock is kept and not interpolated.
    for (int repeat = 0; repeat < 3; ++repeat) EXPECT_TRUE(stream.plays(skipped));
}

TEST(FamilyPictures, TypesTwoAndThreeAndQuantiserZero) {
    Stream stream(48, 32);
    Random random;
    // A type 1 picture follows types 2 and 3, so it matches only if those updated the reference
    // and the rounding as type 1 does.
    for (const int type : {0, 1, 2, 1, 3, 1}) {
        for (const bool zero : {false, true}) {
            Picture picture = randomPicture(random, type, 6);
            // With quantiser 0 the formula turns levels round: level 5 gives 2 x 0 x 5 + (0 - 1) =
            // -1, and level -5 gives 1.
            if (zero) picture.quantiser = 0;
            ASSERT_TRUE(stream.plays(picture)) << type;
            EXPECT_EQ(stream.decoder.frameInfo.vopCodingType, type);
        }
    }
}

// The block keeps what it has, and the next block follows at once.
TEST(FamilyPictures, ARunBeyondTheBlockOrADoubleEscapeEndsTheBlock) {
    for (const bool overrun : {true, false}) {
        Stream stream(16, 16);
        const auto putFault = [&](BitWriter& bits, BlockKind kind) {
            // This first event, run 0 and level 5, is the part that the block keeps.
            putEvent(bits, kind, 2, false, 0, 5);
            if (overrun) {
                putEvent(bits, kind, 2, false, 63, 9);
            } else {
                // A level escape followed by an escape with its own mode bits, 01. The reader
                // takes all of these bits before it gives up, so the next block starts right
                // behind them.
                bits.put("0000011 1 0000011 01");
            }
        };

        Picture intra = stream.flatPicture(0, MbType::Intra);
        intra.chromaSet = 2;
        intra.macroblocks[0].blocks[4][1] = 5;
        // Block 5 is coded after the fault. Its DC differential of 3 arrives intact only if the
        // reader stopped at the right bit.
        intra.macroblocks[0].blocks[5][0] += 3;
        BitWriter first;
        putPictureHeader(first, intra);
        first.put("01001 0");  // only block 4 is coded
        for (int block = 0; block < 4; ++block) putDc(first, family311::kDcLumaB, 0);
        putDc(first, family311::kDcChromaB, 0);
        putFault(first, kIntraChroma);
        putDc(first, family311::kDcChromaB, 3);

        Picture inter = stream.flatPicture(1, MbType::Inter);
        inter.lumaSet = 2;
        inter.macroblocks[0].blocks[1][0] = 5;
        inter.macroblocks[0].blocks[3][0] = -2;
        BitWriter second;
        putPictureHeader(second, inter);
        second.put("0 1011 1");  // not skipped; blocks 1 and 3; no motion
        putFault(second, kInter);
        putEvent(second, kInter, 2, true, 0, -2);

        // The warning goes to standard output. The checks before the capture ends are EXPECTs, so
        // a failure cannot leave the capture open.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(stream.decodesTo(first.bytes(), intra));
        EXPECT_TRUE(stream.decodesTo(second.bytes(), inter));
        // The intra block starts at index 1: one event moves it to 2, and a run of 63 leads to 65.
        // The inter block starts at 0 and reaches 64, which is also too far, but nothing is
        // printed for it.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), overrun ? "Warning: blockIntra_311: event index = 65\n" : "");
    }
}

TEST(FamilyPictures, BitsPastTheChunkAreZerosAndTheNextIPictureIsExact) {
    const Clip clip = makeClip(48, 48, 2);
    Stream stream(48, 48);
    TestDecoder padded(clip.fourCC, 48, 48);
    Random random;
    testing::internal::CaptureStdout();
    // A chunk of no bytes is no picture at all.
    for (const size_t length : {1, 7, 100}) {
        for (Bytes chunk : clip.chunks) {
            chunk.resize(length);
            EXPECT_EQ(stream.decoder.decode(chunk), RESULT_OK);
            chunk.resize(100'000);
            padded.decode(chunk);
            EXPECT_EQ(stream.decoder.picture, padded.picture);
        }
    }
    testing::internal::GetCapturedStdout();
    for (const int type : {0, 1, 1}) EXPECT_TRUE(stream.plays(randomPicture(random, type, 9)));
}

}  // namespace
}  // namespace qumo::test::family
