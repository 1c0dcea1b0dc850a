// Clips of the test encoder, decoded through the entry and held against the encoder's own reconstruction.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "mpeg4/clip_match.h"
#include "support/bit_writer.h"
#include "support/drawn_scene.h"
#include "support/random.h"
#include "support/test_decoder.h"

namespace qumo::test::visual {
namespace {

// A plain stream shows its pictures in decoding order when small chunks are skipped.
void expectDecodesAsEncoded(const EncodedClip& encoded, bool plain) {
    TestDecoder decoder(encoded.clip.fourCC, encoded.clip.width, encoded.clip.height);
    ASSERT_EQ(decoder.initResult(), RESULT_OK);
    ASSERT_EQ(encoded.clip.chunks.size(), encoded.shown.size());
    DecoderFrameRecord flags{};
    flags.skipSmallChunks = plain ? 1 : 0;
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[i], flags), RESULT_OK) << "chunk " << i;
        EXPECT_TRUE(matches(encoded.shown[i], decoder.picture)) << "chunk " << i;
    }
}

struct Case {
    const char* name;
    int width;
    int height;
    EncoderSettings settings;
};

class ClipDecoding : public testing::TestWithParam<Case> {};

TEST_P(ClipDecoding, EveryPictureIsTheEncodersOwn) {
    const Case& c = GetParam();
    const EncodedClip encoded = encodeClip(drawScene(c.width, c.height, 10), c.settings);
    expectDecodesAsEncoded(encoded, !c.settings.packed);

    // The clip reaches the paths that it is meant to, where it has room for them.
    if (c.width * c.height < 64 * 48) return;
    if (c.settings.gop > 1) {
        EXPECT_GT(encoded.notCodedMacroblocks, 0);
        EXPECT_GT(encoded.intraMacroblocksInP, 0);
        // H.263 has neither.
        EXPECT_EQ(encoded.fourVectorMacroblocks > 0, !c.settings.shortHeader);
        EXPECT_EQ(encoded.acPredictedMacroblocks > 0, c.settings.acPrediction && !c.settings.shortHeader);
    }
    if (c.settings.bVops > 0) {
        for (const int count : encoded.bMacroblocks) EXPECT_GT(count, 0);
    }
}

// 4CIF GOBs have two rows. Only the first row of a GOB with a header loses the row above for vector prediction;
// the GOB after it, with or without a header of its own, starts as if the GOB before had none.
TEST(ShortHeaderDecoding, GobsOfTwoRowsPredictAsTheirHeadersSay) {
    for (const int gobHeaders : {1, 2, 3}) {
        const EncodedClip encoded = encodeClip(
            drawScene(704, 576, 3), {.searchRange = 3, .packetMacroblocks = gobHeaders, .shortHeader = true});
        expectDecodesAsEncoded(encoded, false);
    }
}

// A partitioned packet may hold more than 2560 macroblocks: here one packet holds all 3600 of each VOP.
TEST(PartitionedDecoding, OnePacketMayHoldTheWholePicture) {
    const EncodedClip encoded =
        encodeClip(drawScene(1280, 720, 2), {.searchRange = 1, .fourVectors = false, .dataPartitioned = true});
    expectDecodesAsEncoded(encoded, false);
}

// In a partitioned P-VOP the DC of an intra block comes before the levels of any block. Here the levels of the first
// block of an intra macroblock, the only one coded, are damaged: the block fails and the packet goes on, and the
// three luma blocks that predict their DC from it, directly or through each other, still show the encoder's picture.
TEST(PartitionedDecoding, ABlockWhoseLevelsFailLeavesItsDcToItsNeighbours) {
    Frame dark(16, 16);
    std::fill(dark.y.begin(), dark.y.end(), 16);
    std::fill(dark.u.begin(), dark.u.end(), 128);
    std::fill(dark.v.begin(), dark.v.end(), 128);
    Frame bright = dark;
    std::fill(bright.y.begin(), bright.y.end(), 200);
    Random random(3);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) bright.luma(x, y) = static_cast<uint8_t>(random.between(40, 140));
    }
    const EncodedClip encoded = encodeClip({dark, bright}, {.acPrediction = false, .dataPartitioned = true});
    ASSERT_EQ(encoded.intraMacroblocksInP, 1);

    // The P-VOP ends with the first block's levels, and its stuffing.
    Bytes damaged = encoded.clip.chunks[1];
    std::fill(damaged.end() - 3, damaged.end(), 0);
    TestDecoder decoder(encoded.clip.fourCC, 16, 16);
    ASSERT_EQ(decoder.decode(encoded.clip.chunks[0]), RESULT_OK);
    ASSERT_EQ(decoder.decode(damaged), RESULT_OK);

    const Frame& expected = encoded.shown[1];
    const auto largestDifference = [&](int left, int top) {
        int largest = 0;
        for (int y = top; y < top + 8; ++y) {
            for (int x = left; x < left + 8; ++x)
                largest = std::max(largest, std::abs(expected.y[16 * y + x] - decoder.picture[16 * y + x]));
        }
        return largest;
    };
    ASSERT_GT(largestDifference(0, 0), 8) << "the damage reaches the first block";
    EXPECT_LE(largestDifference(8, 0), 1);
    EXPECT_LE(largestDifference(0, 8), 1);
    EXPECT_LE(largestDifference(8, 8), 1);
}

// The layer headers of the test encoder and one I-VOP of a single macroblock, whose first luma block holds the
// coefficients `levels` (given as codes, DC differential 0 apart) when `coded`. The other blocks have a DC of 0 alone.
Bytes singleMacroblockChunk(const EncodedClip& encoded, bool coded, const BitWriter& levels) {
    const Bytes& first = encoded.clip.chunks[0];
    const uint8_t vopStartCode[] = {0, 0, 1, 0xB6};
    const auto vop = std::search(first.begin(), first.end(), std::begin(vopStartCode), std::end(vopStartCode));

    BitWriter bits;
    bits.put(0x1B6, 32);
    bits.put(Code("00 0 1 00000 1 1"));              // I-VOP, time 0 with its markers, vop_coded
    bits.put(Code("000 00100"));                     // intra_dc_vlc_thr 0, quantiser 4
    bits.put(Code("1 0"));                           // MCBPC: intra, no chroma coded; no AC prediction
    bits.put(coded ? Code("00010") : Code("0011"));  // CBPY: the first block alone, or none
    bits.put(Code("011"));                           // DC size 0
    if (coded) bits.append(levels);
    for (int block = 1; block < 6; ++block) bits.put(block < 4 ? Code("011") : Code("11"));
    bits.putFlag(false);
    while (!bits.aligned()) bits.putFlag(true);

    Bytes chunk(first.begin(), vop);
    chunk.insert(chunk.end(), bits.bytes().begin(), bits.bytes().end());
    return chunk;
}

// An escape where the code after an escape is due is the event that marks the escape in the packed intra table:
// the last coefficient, run 47 and level 63, here placed by the first escape mode. The fixed-length escape says the
// same.
TEST(CoefficientDecoding, AnEscapeAfterAnEscapeIsTheEventOfItsEntry) {
    BitWriter twoEscapes;
    twoEscapes.put(Code("0000 011 0 0000 011 0"));
    BitWriter fixedLength;
    fixedLength.put(Code("0000 011 11 1 101111 1 0000 0011 1111 1"));

    const EncodedClip encoded = encodeClip(drawScene(16, 16, 1), {});
    std::vector<uint8_t> pictures[3];
    const Bytes chunks[3] = {singleMacroblockChunk(encoded, true, twoEscapes),
                             singleMacroblockChunk(encoded, true, fixedLength),
                             singleMacroblockChunk(encoded, false, {})};
    for (int i = 0; i < 3; ++i) {
        TestDecoder decoder(encoded.clip.fourCC, 16, 16);
        ASSERT_EQ(decoder.decode(chunks[i]), RESULT_OK) << i;
        pictures[i] = decoder.picture;
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClipDecoding,
    testing::Values(Case{"intra", 64, 48, {.gop = 1}}, Case{"noAcPrediction", 64, 48, {.acPrediction = false}},
                    Case{"p", 96, 64, {}}, Case{"bPacked", 96, 64, {.bVops = 2}},
                    Case{"bPlain", 96, 64, {.bVops = 1, .packed = false}},
                    Case{"packets", 96, 64, {.bVops = 2, .packetMacroblocks = 5}},
                    Case{"stuffing", 64, 48, {.iVopStuffing = true}},
                    // B-VOPs before an I-VOP predict directly with zero vectors.
                    Case{"bAroundIntra", 64, 48, {.bVops = 2, .gop = 6, .packed = false}},
                    Case{"packedAroundIntra", 64, 48, {.bVops = 2, .gop = 6}},
                    Case{"partialMacroblocks", 50, 38, {.bVops = 1, .packetMacroblocks = 3}},
                    Case{"oneMacroblock", 16, 16, {.bVops = 1}}, Case{"dcAmongLevels", 64, 48, {.intraDcVlcThr = 7}},
                    Case{"dcAmongPartitionedLevels",
                         96,
                         64,
                         {.quantiser = 14, .packetMacroblocks = 7, .intraDcVlcThr = 1, .dataPartitioned = true}},
                    Case{"shortHeader", 176, 144, {.shortHeader = true}},
                    Case{"shortHeaderGobs", 176, 144, {.packetMacroblocks = 2, .shortHeader = true}},
                    Case{"partitioned", 96, 64, {.bVops = 2, .dataPartitioned = true}},
                    Case{"partitionedPackets", 96, 64, {.bVops = 1, .packetMacroblocks = 5, .dataPartitioned = true}},
                    // The macroblocks up to the next packet come from the forward reference.
                    Case{"partitionedLostPackets",
                         96,
                         64,
                         {.bVops = 2, .packetMacroblocks = 4, .dataPartitioned = true, .dropBPackets = true}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace qumo::test::visual
