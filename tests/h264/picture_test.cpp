// Pictures built from macroblocks whose samples follow by hand: prediction, references, marking and damage.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <vector>

#include "avc_stream.h"

namespace qumo::test::avc {
namespace {

// Builds the header fields of a non-IDR P slice; whatever is not set here keeps its default. The
// caller keeps frameNum within the width of sps.frameNumBits: the test that counts up to 17 widens
// the field to 5 bits.
SliceFields pSlice(int frameNum) {
    SliceFields fields;
    fields.kind = SliceKind::P;
    fields.idr = false;
    fields.frameNum = frameNum;
    return fields;
}

// Three macroblocks in one row: I_PCM, then horizontal prediction from it, then DC prediction in a
// slice of its own. Macroblocks 0 and 1 share a slice, so 1 may read the samples of 0.
TEST(AvcPicture, Intra16x16PredictsFromItsNeighboursInTheSlice) {
    Stream stream;
    stream.sps.widthMbs = 3;
    PcmSamples rows;
    // Each row has a single value, from 5 in row 0 to 155 in row 15, so horizontal prediction must
    // reproduce it exactly.
    for (int i = 0; i < 256; ++i) rows.luma[i] = static_cast<uint8_t>(10 * (i / 16) + 5);
    rows.cb.fill(60);
    rows.cr.fill(200);
    SliceFields first;
    // 1 turns the deblocking filter off, so that the checks below see the bare prediction. The
    // second slice inherits it by being copied afterwards.
    first.filterIdc = 1;
    SliceFields second = first;
    // Macroblock 2 starts a new slice. Its left neighbour is decoded but belongs to another slice,
    // so DC prediction has no samples and falls back to 128, half of the 8-bit range.
    second.firstMb = 2;
    const Bytes chunk = concat({stream.headers(), stream.slice(first).pcm(rows).intra16x16(1, 1).finish(),
                                stream.slice(second).intra16x16(2, 0).finish()});

    TestDecoder decoder(kCodec, 48, 16);
    ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
    const I420View picture{decoder.picture, 48, 16};
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) ASSERT_EQ(picture.y(x, y), 10 * y + 5) << x << "," << y;
        for (int x = 32; x < 48; ++x) ASSERT_EQ(picture.y(x, y), 128);  // no neighbour in its own slice
    }
    // Chroma macroblocks are 8 wide: column 12 lies in macroblock 1 and copies the I_PCM chroma,
    // column 20 lies in macroblock 2 and gets the DC default.
    EXPECT_EQ(picture.u(12, 3), 60);
    EXPECT_EQ(picture.v(12, 3), 200);
    EXPECT_EQ(picture.u(20, 3), 128);
}

// A mode that needs samples which are missing predicts nothing: its macroblock keeps what the picture held, zeros
// in a new one, and the slice goes on.
struct MissingNeighbourCase {
    const char* name;
    std::function<void(SliceWriter&)> writeFirst;  // the first macroblock of the picture
    // The value expected in every luma sample of that macroblock: 0 if its mode was refused, 128
    // for DC without neighbours.
    int luma;
    // The same for Cb and Cr alike. Luma and chroma are refused independently, so one may be 0
    // while the other is 128.
    int chroma;
};

// Luma and chroma number their modes differently. For Intra16x16 luma 0 is vertical, 1 horizontal,
// 2 DC and 3 plane; for chroma 0 is DC, 1 horizontal, 2 vertical and 3 plane. So (2, 2) pairs a
// valid luma DC with a refused chroma vertical.
const MissingNeighbourCase kMissingNeighbourCases[] = {
    {"Intra16x16 vertical", [](SliceWriter& w) { w.intra16x16(0, 0); }, 0, 128},
    {"Intra16x16 plane, chroma plane", [](SliceWriter& w) { w.intra16x16(3, 3); }, 0, 0},
    {"chroma vertical", [](SliceWriter& w) { w.intra16x16(2, 2); }, 128, 0},
    // Vertical in the top row; DC below it, from the unpredicted zeros above.
    {"Intra4x4 vertical",
     [](SliceWriter& w) {
         // The refused blocks still count as neighbours. The left block of the second row has no
         // left samples and averages the four zeros above to 0; were those blocks treated as
         // missing, it would give 128.
         w.intra4x4({0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
     },
     0, 128},
};

TEST(AvcPicture, AModeWhoseNeighboursAreMissingLeavesOnlyItsMacroblock) {
    PcmSamples pcm;
    // Neighbouring rows and columns differ, so a shifted or transposed copy shows. The largest
    // value is 3 * 15 + 11 * 15 + 1 = 211, which fits in a byte.
    for (int i = 0; i < 256; ++i) pcm.luma[i] = static_cast<uint8_t>(3 * (i % 16) + 11 * (i / 16) + 1);
    for (int i = 0; i < 64; ++i) {
        pcm.cb[i] = static_cast<uint8_t>(200 - 5 * i / 8 - i % 8);
        pcm.cr[i] = static_cast<uint8_t>(40 + i);
    }
    for (const MissingNeighbourCase& c : kMissingNeighbourCases) {
        SCOPED_TRACE(c.name);
        Stream stream;
        stream.sps.widthMbs = 3;
        SliceFields fields;
        fields.filterIdc = 1;
        // The refused macroblock is written first, at address 0, where neither a left nor an upper
        // neighbour exists. The two macroblocks after it prove that parsing stayed in step with
        // the bits.
        SliceWriter writer = stream.slice(fields);
        c.writeFirst(writer);
        writer.pcm(pcm).intra16x16(1, 1);  // horizontal, from the right column of the I_PCM macroblock
        // A new decoder for each case: what a refused macroblock keeps depends on what the picture
        // held before, and only a new one is known to hold zeros.
        TestDecoder decoder(kCodec, 48, 16);
        ASSERT_EQ(decoder.decode(concat({stream.headers(), writer.finish()})), RESULT_OK);

        const I420View picture{decoder.picture, 48, 16};
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(picture.y(x, y), c.luma) << x << "," << y;
                ASSERT_EQ(picture.y(16 + x, y), pcm.luma[16 * y + x]) << x << "," << y;
                // Horizontal prediction spreads column 15 of the I_PCM macroblock over the row: in
                // row 2 that is 3 * 15 + 11 * 2 + 1 = 68 for columns 32 to 47.
                ASSERT_EQ(picture.y(32 + x, y), pcm.luma[16 * y + 15]) << x << "," << y;
            }
        }
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(picture.u(x, y), c.chroma) << x << "," << y;
                ASSERT_EQ(picture.v(x, y), c.chroma) << x << "," << y;
                ASSERT_EQ(picture.u(8 + x, y), pcm.cb[8 * y + x]) << x << "," << y;
                ASSERT_EQ(picture.v(8 + x, y), pcm.cr[8 * y + x]) << x << "," << y;
                // Chroma does the same from column 7: in row 1, cb[15] = 200 - 9 - 7 = 184.
                ASSERT_EQ(picture.u(16 + x, y), pcm.cb[8 * y + 7]) << x << "," << y;
                ASSERT_EQ(picture.v(16 + x, y), pcm.cr[8 * y + 7]) << x << "," << y;
            }
        }
    }

    // Right of the I_PCM macroblock, an Intra4x4 one whose first block asks for the missing row above and whose other
    // blocks predict horizontally: those of the first four rows from the refused block's zeros, the others from the
    // I_PCM macroblock's right column.
    SCOPED_TRACE("Intra4x4 after I_PCM");
    Stream stream;
    stream.sps.widthMbs = 2;
    SliceFields fields;
    fields.filterIdc = 1;
    std::array<int, 16> modes;
    modes.fill(1);  // horizontal
    modes[0] = 0;   // vertical
    constexpr int kChromaHorizontal = 1;
    SliceWriter writer = stream.slice(fields);
    writer.pcm(pcm).intra4x4(modes, kChromaHorizontal);
    TestDecoder decoder(kCodec, 32, 16);
    ASSERT_EQ(decoder.decode(concat({stream.headers(), writer.finish()})), RESULT_OK);
    const I420View picture{decoder.picture, 32, 16};
    for (int y = 0; y < 16; ++y) {
        // The refusal spreads along the top four rows only, because each block there takes its
        // left neighbour's last column. Row 3 is 0 throughout, while row 4 is 3 * 15 + 11 * 4 + 1
        // = 90.
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(picture.y(16 + x, y), y < 4 ? 0 : pcm.luma[16 * y + 15]) << x << "," << y;
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Chroma has its own mode and a valid left neighbour, so the refused luma block leaves
            // it untouched.
            ASSERT_EQ(picture.u(8 + x, y), pcm.cb[8 * y + 7]) << x << "," << y;
            ASSERT_EQ(picture.v(8 + x, y), pcm.cr[8 * y + 7]) << x << "," << y;
        }
    }
}

TEST(AvcPicture, SkippedMacroblocksCopyTheLastPicture) {
    Stream stream;
    stream.sps.widthMbs = 2;
    stream.sps.heightMbs = 2;
    TestDecoder decoder(kCodec, 32, 32);
    ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(77)})), RESULT_OK);
    // A copy, since each later call writes its output into decoder.picture again.
    const Bytes idr = decoder.picture;
    for (int frameNum = 1; frameNum < 4; ++frameNum) {
        // The four skipped macroblocks cover the whole 2 by 2 picture. With no motion around them
        // their predicted vectors are zero, so each is an exact copy.
        ASSERT_EQ(decoder.decode(stream.slice(pSlice(frameNum)).skip(4).finish()), RESULT_OK);
        EXPECT_EQ(decoder.picture, idr);
        // The order count advances by two for each frame: frame number 3 gives 6.
        EXPECT_EQ(decoder.frame.pictureOrderCount, 2 * frameNum);
    }
}

// Every kind of macroblock that the writer knows, in slices with different filter settings.
TEST(AvcPicture, AClipOfEveryKindDecodes) {
    const Clip clip = makeClip(3, 2, 6);
    TestDecoder decoder(kCodec, clip.width, clip.height);
    for (const Bytes& chunk : clip.chunks) {
        ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
        // Each chunk must hold exactly one picture and be used up, with no bytes left for another
        // call. Sample values are not compared here.
        EXPECT_EQ(decoder.frame.decoded, 1);
        EXPECT_EQ(decoder.frame.inputLength, 0);
    }
}

TEST(AvcPicture, APictureLargerThanDeclaredIsCut) {
    Stream stream;
    stream.sps.widthMbs = 2;
    stream.sps.heightMbs = 2;
    SliceWriter writer = stream.slice({});
    // The 32 by 32 picture has one value per macroblock. Only the first lies inside the declared
    // 16 by 16, so any 20, 30 or 40 in the output would betray a wrong stride or a missing cut.
    for (const uint8_t luma : {10, 20, 30, 40}) writer.pcm(PcmSamples::flat(luma, luma));
    TestDecoder decoder(kCodec, 16, 16);  // its picture has no byte to spare
    ASSERT_EQ(decoder.decode(concat({stream.headers(), writer.finish()})), RESULT_OK);
    // 256 luma and 2 * 64 chroma bytes, 384 in all. Chroma is written with the luma value, so a
    // single fill covers the three planes.
    Bytes expected(16 * 16 * 3 / 2, 10);
    EXPECT_EQ(decoder.picture, expected);
}

// Decodes an IDR picture and three P pictures of flat I_PCM macroblocks, 10, 20, 30 and 40, then a P_L0_16x16
// macroblock, and answers what it copied.
struct MarkingCase {
    const char* name;
    // Stores the first picture, 10, as a long-term reference with index 0 instead of a short-term
    // one.
    bool longTermIdr;
    std::vector<Mmco> secondPicture;  // marking commands of the picture 20
    std::vector<Reordering> reordering;
    // Index into the reference list of the last picture, after any reordering.
    int refIdx;
    int expected;
};

// With no commands the list is 40, 30, 20, 10, newest first; a long-term picture follows the
// short-term ones. In a marking command the second number is the distance back from the current
// picture and the third a long-term index or limit: {3, 1, 5}, sent with picture 1, gives picture
// 0 the index 5. After command 5 only 20, 30 and 40 remain, so index 3 finds nothing and the last
// picture, 40, fills in. The reordering {0, 2} goes back 2 + 1 = 3 numbers from 4 to picture 1,
// which is 20.
const MarkingCase kMarkingCases[] = {
    {"sliding window keeps four", false, {}, {}, 3, 10},
    {"newest first", false, {}, {}, 0, 40},
    {"long-term IDR", true, {}, {{2, 0}}, 0, 10},
    {"long-term pictures come last", true, {}, {}, 3, 10},
    {"1 drops a short-term picture", false, {{1, 1}}, {}, 2, 20},
    {"2 drops a long-term picture", true, {{2, 1, 0}}, {{2, 0}}, 0, 40},
    {"3 makes a short-term picture long-term", false, {{3, 1, 5}}, {{2, 5}}, 0, 10},
    {"4 drops long-term pictures from an index", true, {{4, 1, 0}}, {{2, 0}}, 0, 40},
    {"4 keeps those below it", true, {{4, 1, 1}}, {{2, 0}}, 0, 10},
    {"5 drops every other picture", false, {{5}}, {}, 3, 40},
    {"6 makes the current picture long-term", false, {{6, 1, 2}}, {{2, 2}}, 0, 20},
    {"reordering by picture number", false, {}, {{0, 2}}, 0, 20},
};

TEST(AvcMarking, CarriesOutMemoryManagementCommands) {
    for (const MarkingCase& c : kMarkingCases) {
        SCOPED_TRACE(c.name);
        Stream stream;
        stream.sps.numRefFrames = 4;
        // Four active entries let the last slice name indices 0 to 3; with just one, the bitstream
        // would carry no reference index at all.
        stream.pps.numRefIdxActive = 4;
        TestDecoder decoder(kCodec, 16, 16);

        SliceFields idr;
        idr.longTermIdr = c.longTermIdr;
        ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.slice(idr).pcm(PcmSamples::flat(10, 0)).finish()})),
                  RESULT_OK);
        for (int frameNum = 1; frameNum <= 3; ++frameNum) {
            SliceFields fields = pSlice(frameNum);
            if (frameNum == 1) {
                // Without commands the flag must stay off, which selects the sliding window. With
                // the flag on and an empty list, nothing would be dropped at all.
                fields.adaptiveMarking = !c.secondPicture.empty();
                fields.marking = c.secondPicture;
            }
            const auto luma = static_cast<uint8_t>(10 * (frameNum + 1));
            // I_PCM samples depend on no reference, so wrong marking cannot disturb these
            // pictures; it shows only in what the last one copies.
            ASSERT_EQ(decoder.decode(stream.slice(fields).pcm(PcmSamples::flat(luma, 0)).finish()), RESULT_OK);
        }
        SliceFields last = pSlice(4);
        last.reordering = c.reordering;
        ASSERT_EQ(decoder.decode(stream.slice(last).inter16x16(c.refIdx).finish()), RESULT_OK);
        EXPECT_EQ(decoder.picture[0], c.expected);
    }
}

TEST(AvcMarking, AFullBufferDropsTheOldestPicture) {
    Stream stream;
    stream.sps.numRefFrames = 16;
    // Frame numbers reach 17, which needs 5 bits.
    stream.sps.frameNumBits = 5;
    stream.pps.numRefIdxActive = 16;
    TestDecoder decoder(kCodec, 16, 16);
    ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(100)})), RESULT_OK);
    for (int frameNum = 1; frameNum <= 16; ++frameNum) {
        SliceFields fields = pSlice(frameNum);
        fields.adaptiveMarking = true;  // with no command, so that nothing leaves the buffer by the rules
        ASSERT_EQ(decoder.decode(stream.slice(fields).pcm(PcmSamples::flat(100 + frameNum, 0)).finish()), RESULT_OK);
    }
    ASSERT_EQ(decoder.decode(stream.slice(pSlice(17)).inter16x16(15).finish()), RESULT_OK);
    // 17 pictures were stored, 100 to 116, but the buffer holds 16. The list runs from 116 at
    // index 0 to 101 at index 15, so picture 100 is the one that went.
    EXPECT_EQ(decoder.picture[0], 101);
}

TEST(AvcDamage, ABadCodeEndsTheSliceAndTheLastPictureFillsTheRest) {
    Stream stream;
    stream.sps.widthMbs = 3;
    TestDecoder decoder(kCodec, 48, 16);
    SliceWriter first = stream.slice({});
    for (const uint8_t luma : {50, 60, 70}) first.pcm(PcmSamples::flat(luma, 128));
    ASSERT_EQ(decoder.decode(concat({stream.headers(), first.finish()})), RESULT_OK);

    SliceFields fields;
    // Consecutive IDR pictures need different ids to count as separate pictures, hence 1 here and
    // 0 for the one after.
    fields.idrPicId = 1;
    const uint32_t noSuchCode = 0;  // an mb_type beyond every table
    // Damage inside a slice is not reported: the call still answers RESULT_OK and hands out a
    // complete picture.
    ASSERT_EQ(decoder.decode(stream.slice(fields).pcm(PcmSamples::flat(90, 128)).raw(noSuchCode, 30).finish()),
              RESULT_OK);
    const I420View damaged{decoder.picture, 48, 16};
    // Columns 3, 20 and 40 sample macroblocks 0, 1 and 2. The first was decoded before the bad
    // code, the other two come from the previous picture.
    EXPECT_EQ(damaged.y(3, 3), 90);
    EXPECT_EQ(damaged.y(20, 3), 60);
    EXPECT_EQ(damaged.y(40, 3), 70);

    fields.idrPicId = 0;
    SliceWriter next = stream.slice(fields);
    for (const uint8_t luma : {1, 2, 3}) next.pcm(PcmSamples::flat(luma, 128));
    ASSERT_EQ(decoder.decode(next.finish()), RESULT_OK);
    const I420View exact{decoder.picture, 48, 16};
    EXPECT_EQ(exact.y(3, 3), 1);
    EXPECT_EQ(exact.y(20, 3), 2);
    EXPECT_EQ(exact.y(40, 3), 3);
}

TEST(AvcDamage, AMissingReferenceEndsTheSlice) {
    Stream stream;
    stream.sps.widthMbs = 2;
    // Index 1 is thus valid syntax, although only one picture has been stored when the P slice
    // uses it.
    stream.pps.numRefIdxActive = 2;
    TestDecoder decoder(kCodec, 32, 16);
    ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(50)})), RESULT_OK);
    ASSERT_EQ(decoder.decode(stream.slice(pSlice(1)).pcm(PcmSamples::flat(80, 0)).inter16x16(1).finish()), RESULT_OK);
    const I420View picture{decoder.picture, 32, 16};
    EXPECT_EQ(picture.y(8, 8), 80);
    // The second macroblock could not be predicted, so it shows the previous picture; the one
    // decoded before it keeps its 80.
    EXPECT_EQ(picture.y(24, 8), 50);
}

// Macroblocks beyond the picture, and slices that begin outside it or on a macroblock decoded already.
TEST(AvcDamage, MacroblockAddressesStayInThePicture) {
    Stream stream;
    stream.sps.widthMbs = 2;
    const PcmSamples flat = PcmSamples::flat(40, 40);
    const auto sliceAt = [&](int firstMb) {
        SliceFields fields;
        fields.firstMb = firstMb;
        return stream.slice(fields);
    };
    SliceWriter overlong = sliceAt(1).pcm(flat).pcm(flat);
    // 00100 is the Exp-Golomb code for 3, the mb_type, and the next two bits are chroma mode 0 and
    // a QP delta of 0.
    for (int mb = 0; mb < 4; ++mb) overlong.raw(0b00100'1'1'1, 8);  // I16x16 with DC prediction, as bits
    // All four slices carry the same picture fields, so they belong to one picture. The slice at 5
    // lies outside its two macroblocks, the 99 repeats macroblock 0, and the overlong one fills
    // macroblock 1 and then runs past the end.
    const Bytes chunk = concat({stream.headers(), sliceAt(0).pcm(flat).finish(), sliceAt(5).pcm(flat).finish(),
                                sliceAt(0).pcm(PcmSamples::flat(99, 99)).finish(), overlong.finish()});
    TestDecoder decoder(kCodec, 32, 16);
    ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
    // Every plane was written as 40, so a 99 or a 128 anywhere would mean that a macroblock was
    // decoded twice or misplaced.
    EXPECT_EQ(decoder.picture, Bytes(decoder.picture.size(), 40));
}

}  // namespace
}  // namespace qumo::test::avc
