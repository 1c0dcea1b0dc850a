// The byte stream around the pictures: NAL units, their escapes, parameter sets, and what the entry refuses.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "avc_stream.h"
#include "framework/memory.h"
#include "h264/nal_unit.h"

namespace qumo::test::avc {
namespace {

using ::testing::ElementsAreArray;

// Removing escapes only shrinks the data, so a target as large as the input suffices. The payload
// is copied into the result before the local target goes away; the unit's header byte is not part
// of it.
Bytes unescaped(const Bytes& escaped) {
    Bytes target(escaped.size());
    const h264::ByteSpan payload = h264::extractNalUnit(escaped, target.data());
    return {payload.begin(), payload.end()};
}

bool contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(AvcEntry, AnswersItsOperationsAndReturnsAllItTook) {
    const DecoderEntry entry = selectDecoderEntry(kCodec);
    // Every operation listed here needs a handle, so a null one is refused before the missing
    // arguments matter.
    for (const DecoderOp op : {OP_RELEASE, OP_GET_INFO, OP_DECODE, OP_SET_OPTION}) {
        EXPECT_EQ(entry(nullptr, op, nullptr, nullptr), RESULT_INVALID);
    }
    // Formats that cannot be used fail at initialisation: the answer is RESULT_OUT_OF_MEMORY and
    // no handle comes into being.
    for (const OutputFormatRecord& format :
         {OutputFormatRecord{fourCC("NONE"), 16, 16, 16}, {OUTPUT_ABGR, 16, 16, 16}, {OUTPUT_RGB, 8, 16, 16}}) {
        const TestDecoder refused(kCodec, format);
        EXPECT_EQ(refused.initResult(), RESULT_OUT_OF_MEMORY);
        EXPECT_EQ(refused.handle(), nullptr);
    }
    {
        // The inner scope ends the decoder's life before the live blocks are counted below; in the
        // outer scope its memory would still be in use.
        Stream stream;
        stream.sps.widthMbs = 2;
        TestDecoder decoder(kCodec, 32, 16);
        EXPECT_EQ(decoder.set(OPTION_POSTPROC_LEVEL, 6), RESULT_OK);
        // Decoding without a frame record is refused, and the handle goes on to decode the
        // pictures below.
        EXPECT_EQ(decoder.call(OP_DECODE), RESULT_INVALID);
        ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(10)})), RESULT_OK);
        for (int frameNum = 1; frameNum < 20; ++frameNum) {
            // Frame numbers wrap at 16 while the sample value goes on rising: picture 17 has frame
            // number 1 and luma 27.
            ASSERT_EQ(decoder.decode(stream.flatPicture(static_cast<uint8_t>(10 + frameNum), frameNum % 16)),
                      RESULT_OK);
        }
        // The last of the twenty pictures has 10 + 19 = 29.
        EXPECT_EQ(decoder.picture[0], 29);
    }
    // Initialisation, twenty pictures and the refused formats above must all have given back what
    // they allocated.
    EXPECT_EQ(liveBlockCount(), 0);
}

TEST(AvcEntry, ACallEndsWithItsPictureOrWithItsChunk) {
    Stream stream;
    TestDecoder decoder(kCodec, 16, 16);
    // The decoder prints a message when the chunk ends before a picture begins. Capturing it keeps
    // the test log quiet and lets the exact text be checked.
    testing::internal::CaptureStdout();
    // Parameter sets alone are not an error: the chunk is used up and no picture comes out.
    EXPECT_EQ(decoder.decode(stream.headers()), RESULT_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unexpected end of bitstream\n");
    EXPECT_EQ(decoder.frame.decoded, 0);
    EXPECT_EQ(decoder.frame.inputLength, 0);

    // The rest of the chunk is left for the next call: the second picture from the last three bytes of its start code.
    const Bytes second = stream.flatPicture(70, 1);
    ASSERT_THAT(Bytes(second.begin(), second.begin() + 4), ElementsAreArray({0, 0, 0, 1}));
    ASSERT_EQ(decoder.decode(concat({stream.flatPicture(50), second})), RESULT_OK);
    EXPECT_EQ(decoder.frame.decoded, 1);
    EXPECT_EQ(decoder.picture[0], 50);
    // The call stops where the next picture begins. A start code proper is 00 00 01, so the extra
    // zero in front is consumed with the first picture and one byte less than the whole second
    // picture remains.
    ASSERT_EQ(decoder.frame.inputLength, static_cast<int32_t>(second.size() - 1));
    // input has been moved on to the unread bytes, so a caller can pass the record on as it is.
    EXPECT_TRUE(std::equal(second.begin() + 1, second.end(), decoder.frame.input));

    ASSERT_EQ(decoder.decode(second), RESULT_OK);
    EXPECT_EQ(decoder.picture[0], 70);
}

// A call that begins no picture hands out none: the record's flag and order count stay as the caller left them, and
// nothing is written.
TEST(AvcEntry, AChunkWithoutAPictureHandsOutNone) {
    // Each case runs on a decoder that already holds a picture, which a careless call could hand
    // out a second time.
    Stream stream;
    SliceFields bSlice;
    bSlice.kind = SliceKind::B;
    bSlice.idr = false;
    bSlice.frameNum = 1;
    constexpr int kAccessUnitDelimiter = 9;
    const struct {
        const char* name;
        Bytes chunk;
        DecoderResult result;
    } cases[] = {
        {"parameter sets", stream.headers(), RESULT_OK},
        {"an access unit delimiter", nalUnit(0, kAccessUnitDelimiter, {0xf0}), RESULT_OK},
        {"nothing", {}, RESULT_OK},
        {"a refused B slice", stream.slice(bSlice).intra16x16(2).finish(), RESULT_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDecoder decoder(kCodec, 16, 16);
        ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(50)})), RESULT_OK);
        ASSERT_EQ(decoder.frame.decoded, 1);
        // Makes sure that the pointer was set once; otherwise finding it null after the second
        // call would prove nothing.
        ASSERT_NE(decoder.frameInfo.planeY, nullptr);

        // A value that no picture here contains, so that any write to the output is noticed.
        std::ranges::fill(decoder.picture, 0xee);
        DecoderFrameRecord asLeft{};
        // -7 is no order count that this stream can produce, so finding it afterwards shows that
        // the field was left alone.
        asLeft.pictureOrderCount = -7;
        // Swallows whatever the decoder prints about the missing picture; the text itself is not
        // checked here.
        testing::internal::CaptureStdout();
        EXPECT_EQ(decoder.decode(c.chunk, asLeft), c.result);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(decoder.frame.decoded, 0);
        EXPECT_EQ(decoder.frameInfo.planeY, nullptr) << "the frame information names no picture";
        EXPECT_EQ(decoder.frame.pictureOrderCount, -7);
        EXPECT_EQ(std::ranges::count(decoder.picture, 0xee), std::ssize(decoder.picture));

        // The handle goes on as if the call had not happened: frame number 1 still follows the
        // first picture and gets order count 2 * 1 = 2, even after the refused B slice that
        // carried the same number.
        ASSERT_EQ(decoder.decode(stream.flatPicture(90, 1)), RESULT_OK);
        EXPECT_EQ(decoder.frame.decoded, 1);
        EXPECT_EQ(decoder.frame.pictureOrderCount, 2);
        EXPECT_EQ(decoder.picture[0], 90);
    }
}

// Reading only the headers still makes a picture, and hands it out as its samples started.
TEST(AvcEntry, HeadersOnlyStoresAndHandsOutThePicture) {
    Stream stream;
    TestDecoder decoder(kCodec, 16, 16);
    DecoderFrameRecord headersOnly{};
    headersOnly.headersOnly = 1;
    ASSERT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(50)}), headersOnly), RESULT_OK);
    EXPECT_EQ(decoder.frame.decoded, 1);
    // The slice data is consumed although it is not decoded, so the next call starts at the next
    // picture.
    EXPECT_EQ(decoder.frame.inputLength, 0);
    // The stream holds samples of 50, but none are read: the output is all zeros, the state of a
    // new picture.
    EXPECT_EQ(std::count(decoder.picture.begin(), decoder.picture.end(), 0), std::ssize(decoder.picture));

    // This picture is flat I_PCM, which needs no reference, so the undecoded one before it leaves
    // no trace.
    ASSERT_EQ(decoder.decode(stream.flatPicture(70, 1)), RESULT_OK);
    EXPECT_EQ(I420View(decoder.picture, 16, 16).y(9, 9), 70);
}

TEST(AvcNalUnit, RemovesEveryEmulationPreventionByte) {
    struct Case {
        Bytes escaped;  // header byte first
        // What remains after the header byte and the escapes are gone.
        Bytes payload;
    };
    // A 03 is dropped when two zeros come directly before it in the escaped data. In the second
    // case 0 0 3 1 0 0 3 2 becomes 0 0 1 0 0 2. The third case ends in an escape, which must go as
    // well though no byte follows it.
    const Case cases[] = {
        {{0x65, 0, 0, 3, 0, 0, 3, 0, 0, 3, 1}, {0, 0, 0, 0, 0, 0, 1}},
        {{0x65, 0, 0, 3, 1, 0, 0, 3, 2}, {0, 0, 1, 0, 0, 2}},
        {{0x65, 0, 0, 3}, {0, 0}},
        {{0x65, 0, 3, 0, 0, 3, 3}, {0, 3, 0, 0, 3}},  // a 03 after a single zero stays, as does the escaped one
        {{0x65, 0, 0, 3, 0, 3, 0, 0, 3}, {0, 0, 0, 3, 0, 0}},  // the escape starts the count of zeros anew
    };
    for (const Case& c : cases) EXPECT_THAT(unescaped(c.escaped), ElementsAreArray(c.payload));
}

TEST(AvcNalUnit, FindsUnitsBehindShortAndLongStartCodes) {
    // One stray byte, a four-byte start code with a two-byte unit, then a three-byte start code
    // with another. The low five bits of 0x67 and 0x68 are 7 and 8, the types of the two parameter
    // sets.
    const Bytes chunk = {9, 0, 0, 0, 1, 0x67, 5, 0, 0, 1, 0x68, 6};
    const h264::NalUnit first = h264::findNalUnit(chunk);
    EXPECT_EQ(first.type, h264::NalType::SeqParameterSet);
    // The unit keeps its header byte and stops before the next start code.
    EXPECT_THAT(first.escaped, ElementsAreArray({0x67, 5}));
    // consumed counts from the start of the span that was passed in, including the stray byte and
    // the start code, so the search can resume at exactly that offset.
    const h264::NalUnit second = h264::findNalUnit(h264::ByteSpan(chunk).subspan(first.consumed));
    EXPECT_EQ(second.type, h264::NalType::PicParameterSet);
    EXPECT_THAT(second.escaped, ElementsAreArray({0x68, 6}));
    // Together the two calls account for all 12 bytes; the last unit ends with the chunk, as no
    // start code follows it.
    EXPECT_EQ(first.consumed + second.consumed, chunk.size());
}

// Runs of zeros and small values in the samples make the writer escape them twice in a row.
TEST(AvcNalUnit, PcmSamplesSurviveDoubleEscapes) {
    Stream stream;
    PcmSamples samples;
    // Two zeros and then 0, 1, 2 or 3 in turn, the four values that must be escaped after two
    // zeros. The raw bytes 0 0 0 0 0 1 become 0 0 3 0 0 3 0 1.
    for (size_t i = 0; i < samples.luma.size(); ++i) samples.luma[i] = i % 3 == 2 ? i / 3 % 4 : 0;
    samples.cb.fill(0);
    for (size_t i = 0; i < samples.cr.size(); ++i) samples.cr[i] = static_cast<uint8_t>(255 - i);
    const Bytes chunk = concat({stream.headers(), stream.slice({}).pcm(samples).finish()});
    // Confirms that the samples really produced two escapes in a row; without that the comparison
    // below would test nothing special.
    ASSERT_TRUE(contains(chunk, {0, 0, 3, 0, 0, 3}));

    // The output is planar: all luma, then Cb, then Cr, with no padding at this size.
    Bytes expected(samples.luma.begin(), samples.luma.end());
    expected.insert(expected.end(), samples.cb.begin(), samples.cb.end());
    expected.insert(expected.end(), samples.cr.begin(), samples.cr.end());
    for (const int keepInput : {0, 1}) {
        TestDecoder decoder(kCodec, 16, 16);
        // A fresh copy for each round, because decoding may overwrite its input and the next round
        // needs the escapes intact.
        Bytes input = chunk;
        DecoderFrameRecord frame{};
        frame.input = input.data();
        frame.inputLength = static_cast<int32_t>(input.size());
        frame.output = decoder.picture.data();
        frame.keepInput = keepInput;
        ASSERT_EQ(decoder.call(OP_DECODE, &frame), RESULT_OK);
        EXPECT_EQ(frame.decoded, 1);
        EXPECT_EQ(decoder.picture, expected);
        // The chunk is known to contain escapes, so unescaping it in place cannot leave it equal
        // to the original.
        EXPECT_EQ(input == chunk, keepInput != 0);  // unescaped in place unless asked not to
    }
}

TEST(AvcParameterSets, ASetSentAgainReplacesTheOne) {
    Stream first;
    TestDecoder decoder(kCodec, 16, 16);
    ASSERT_EQ(decoder.decode(concat({first.headers(), first.flatPicture(40)})), RESULT_OK);

    // Read with the old sets, the slice headers would go astray.
    Stream second = first;
    // The copied sets keep their ids, so they take the place of the first ones. A wider frame_num
    // shifts every later field of the slice header, which makes the use of an old set visible.
    second.sps.frameNumBits = 9;
    // Room for two references, so that 60 is still there once 80 has been stored.
    second.sps.numRefFrames = 2;
    second.pps.numRefIdxActive = 3;
    second.pps.initialQp = 30;
    ASSERT_EQ(decoder.decode(concat({second.headers(), second.flatPicture(60)})), RESULT_OK);
    ASSERT_EQ(decoder.decode(second.flatPicture(80, 1)), RESULT_OK);
    SliceFields fields;
    fields.kind = SliceKind::P;
    fields.idr = false;
    fields.frameNum = 2;
    ASSERT_EQ(decoder.decode(second.slice(fields).inter16x16(1).finish()), RESULT_OK);
    // Index 0 would be the newest picture, 80; index 1 is the one before it, 60. Reaching it needs
    // the new reference counts from both sets.
    EXPECT_EQ(I420View(decoder.picture, 16, 16).y(7, 7), 60);
}

TEST(AvcParameterSets, ANewPictureSizeIsRefusedAndTheOldOneStillDecodes) {
    Stream small;
    TestDecoder decoder(kCodec, 16, 16);
    ASSERT_EQ(decoder.decode(concat({small.headers(), small.flatPicture(40)})), RESULT_OK);

    Stream large = small;
    large.sps.widthMbs = 2;
    // The first stream fixed the picture at one macroblock, so a valid set with a width of two is
    // still refused.
    EXPECT_EQ(decoder.decode(concat({large.headers(), large.flatPicture(60, 0, 1)})), RESULT_BAD_SIZE);

    // The large sets carry the same ids, so the small ones are sent again before their next
    // picture.
    ASSERT_EQ(decoder.decode(concat({small.headers(), small.flatPicture(90, 0, 2)})), RESULT_OK);
    EXPECT_EQ(decoder.frame.decoded, 1);
    EXPECT_EQ(decoder.picture[0], 90);
}

// Levels 5.1 and 5.2 allow frames of 36864 macroblocks, with no side longer than 543 macroblocks, in either
// orientation.
constexpr int kLargestFrameMbs = 36864;
// The standard limits each side to the square root of eight times the largest area: 8 * 36864 =
// 294912, whose root is just above 543.
constexpr int kLongestSideMbs = 543;

TEST(AvcParameterSets, SizesUpToTheLimitDecode) {
    // 256 * 144 is exactly 36864. With a side of 543 the other can be at most 36864 / 543 = 67
    // after rounding down, which makes 36381 macroblocks.
    const std::pair<int, int> sizes[] = {
        {4096 / 16, 2304 / 16},  // the largest area
        {1088 / 16, 2560 / 16},  // portrait
        {2160 / 16, 3840 / 16},
        {kLongestSideMbs, kLargestFrameMbs / kLongestSideMbs},  // the longest sides
        {kLargestFrameMbs / kLongestSideMbs, kLongestSideMbs},
    };
    for (const auto& [columns, rows] : sizes) {
        SCOPED_TRACE(testing::Message() << columns << " by " << rows);
        Stream stream;
        stream.sps.widthMbs = columns;
        stream.sps.heightMbs = rows;
        SliceWriter writer = stream.slice({});
        // DC prediction without neighbours gives 128, and averaging neighbours of 128 gives 128
        // again, so the value carries through the whole picture. It makes large pictures cheap to
        // write and any misplaced macroblock easy to spot.
        for (int mb = 0; mb < columns * rows; ++mb) writer.intra16x16(2);
        const Bytes chunk = concat({stream.headers(), writer.finish()});
        TestDecoder decoder(kCodec, stream.width(), stream.height());
        DecoderInfoRecord info{};
        info.input = chunk.data();
        info.inputLength = static_cast<int32_t>(chunk.size());
        // The size must be readable from the headers before anything has been decoded.
        ASSERT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_OK);
        EXPECT_EQ(info.width, stream.width());
        EXPECT_EQ(info.height, stream.height());
        ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
        EXPECT_TRUE(std::ranges::all_of(decoder.picture, [](uint8_t sample) { return sample == 128; }));
    }
}

TEST(AvcParameterSets, LargerSizesAreRefused) {
    // Each entry goes just past a limit, apart from the last, which is far beyond all of them. In
    // the third, 68 * 543 = 36924 exceeds 36864 although both sides are allowed.
    const std::pair<int, int> sizes[] = {
        {kLongestSideMbs + 1, 1},
        {1, kLongestSideMbs + 1},
        {kLargestFrameMbs / kLongestSideMbs + 1, kLongestSideMbs},  // sides in range, but too many macroblocks
        {kLongestSideMbs, kLargestFrameMbs / kLongestSideMbs + 1},
        {5000, 5000},
    };
    for (const auto& [columns, rows] : sizes) {
        SCOPED_TRACE(testing::Message() << columns << " by " << rows);
        Stream stream;
        stream.sps.widthMbs = columns;
        stream.sps.heightMbs = rows;
        TestDecoder decoder(kCodec, 16, 16);
        // A single macroblock is enough here: the refusal comes from the size in the headers, not
        // from the slice data.
        EXPECT_EQ(decoder.decode(concat({stream.headers(), stream.slice({}).intra16x16(2).finish()})), RESULT_BAD_SIZE);
        DecoderInfoRecord info{};
        const Bytes chunk = concat({stream.headers(), stream.slice({}).intra16x16(2).finish()});
        info.input = chunk.data();
        info.inputLength = static_cast<int32_t>(chunk.size());
        // Asking for the size applies the same limits as decoding does, so a caller never gets
        // dimensions that would then be refused.
        EXPECT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_BAD_SIZE);

        // The refused size must not stick: the same handle takes a usable stream afterwards.
        Stream usable;
        ASSERT_EQ(decoder.decode(concat({usable.headers(), usable.flatPicture(33)})), RESULT_OK);
        EXPECT_EQ(decoder.picture[0], 33);
    }
}

TEST(AvcParameterSets, ReportsTheSize) {
    Stream stream;
    stream.sps.widthMbs = 3;
    stream.sps.heightMbs = 2;
    const Bytes chunk = concat({stream.headers(), stream.flatPicture(1)});
    // No output size is declared, since asking for the size needs none: 3 * 16 = 48 and 2 * 16 =
    // 32 come from the stream alone.
    TestDecoder decoder(kCodec, 0, 0);
    DecoderInfoRecord info{};
    info.input = chunk.data();
    info.inputLength = static_cast<int32_t>(chunk.size());
    ASSERT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_OK);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 32);
}

// Each makes a stream use a tool that this decoder lacks.
struct Refusal {
    const char* tool;
    // Changes the default stream and slice fields in place, so it has to run before the headers
    // and the slice are written from them.
    std::function<void(Stream&, SliceFields&)> apply;
};

// Each entry changes what its tool requires and leaves the rest at its default, so that the
// refusal can be traced to that tool.
const Refusal kRefusals[] = {
    {"High profile", [](Stream& s, SliceFields&) { s.sps.profile = 100; }},
    {"8x8 transform", [](Stream& s, SliceFields&) { s.pps.transform8x8 = true; }},
    {"slice groups", [](Stream& s, SliceFields&) { s.pps.sliceGroups = 2; }},
    {"CABAC", [](Stream& s, SliceFields&) { s.pps.cabac = true; }},
    {"field picture",
     [](Stream& s, SliceFields& f) {
         s.sps.frameMbsOnly = false;
         // Without frame_mbs_only the height is coded in units of two macroblock rows, so it has
         // to be even.
         s.sps.heightMbs = 2;
         f.fieldPicture = true;
     }},
    {"MBAFF",
     [](Stream& s, SliceFields&) {
         s.sps.frameMbsOnly = false;
         s.sps.mbAdaptiveFrameField = true;
         s.sps.heightMbs = 2;
     }},
    {"B slice",
     [](Stream&, SliceFields& f) {
         f.kind = SliceKind::B;
         f.idr = false;
         f.frameNum = 1;
     }},
    {"weighted prediction",
     [](Stream& s, SliceFields& f) {
         s.pps.weightedPrediction = true;
         // The flag for weighted prediction concerns P slices, so the slice must be one, and
         // therefore cannot be IDR.
         f.kind = SliceKind::P;
         f.idr = false;
         f.frameNum = 1;
     }},
};

TEST(AvcRefusals, ToolsThisDecoderLacksGetResult4AndTheHandleGoesOn) {
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.tool);
        Stream plain;
        TestDecoder decoder(kCodec, 16, 16);
        // Decoding a picture first shows that a refusal in mid-stream leaves a working handle.
        ASSERT_EQ(decoder.decode(concat({plain.headers(), plain.flatPicture(70)})), RESULT_OK);

        Stream stream;
        SliceFields fields;
        refusal.apply(stream, fields);
        SliceWriter writer = stream.slice(fields);
        // Writes all macroblocks of the picture, two where the height was raised, so that the
        // slice is not cut short as well.
        for (int mb = 0; mb < stream.sps.widthMbs * stream.sps.heightMbs; ++mb) writer.intra16x16(2);
        EXPECT_EQ(decoder.decode(concat({stream.headers(), writer.finish()})), RESULT_NOT_SUPPORTED);

        // The plain headers are sent again because the refused stream brought parameter sets of
        // its own.
        ASSERT_EQ(decoder.decode(concat({plain.headers(), plain.flatPicture(90, 0, 1)})), RESULT_OK);
        EXPECT_EQ(decoder.picture[0], 90);
    }
}

// Each puts a count, index or value beyond its range into otherwise valid headers.
struct Malformed {
    const char* field;
    std::function<void(Stream&, SliceFields&)> apply;
    bool beginsPicture = false;  // whose macroblocks then all come from the last picture
};

// Most values are the first ones outside their range: 17 where 16 is the maximum, id 32 of 0 to
// 31, id 256 of 0 to 255, QP 52 of 0 to 51. A slice QP delta of -27 would take an initial QP of 26
// down to -1. Where an id is changed, the reference to it changes too, so that only the range is
// wrong.
const Malformed kMalformed[] = {
    {"log2_max_frame_num", [](Stream& s, SliceFields&) { s.sps.frameNumBits = 17; }},
    {"log2_max_pic_order_cnt_lsb",
     [](Stream& s, SliceFields&) {
         // The lsb width is coded only for order count type 0, so the type has to be set for the
         // bad value to appear in the stream at all.
         s.sps.orderCountType = 0;
         s.sps.orderCountLsbBits = 17;
     }},
    {"pic_order_cnt_type", [](Stream& s, SliceFields&) { s.sps.orderCountType = 3; }},
    {"num_ref_frames", [](Stream& s, SliceFields&) { s.sps.numRefFrames = 17; }},
    {"seq_parameter_set_id", [](Stream& s, SliceFields&) { s.sps.id = s.pps.spsId = 32; }},
    {"pic_parameter_set_id", [](Stream& s, SliceFields& f) { s.pps.id = f.ppsId = 256; }},
    {"num_ref_idx_active", [](Stream& s, SliceFields&) { s.pps.numRefIdxActive = 33; }},
    {"pic_init_qp", [](Stream& s, SliceFields&) { s.pps.initialQp = 52; }},
    {"chroma_qp_index_offset", [](Stream& s, SliceFields&) { s.pps.chromaQpIndexOffset = 13; }},
    {"slice_qp_delta", [](Stream&, SliceFields& f) { f.qpDelta = -27; }},
    {"slice_alpha_c0_offset_div2", [](Stream&, SliceFields& f) { f.alphaOffsetDiv2 = 7; }},
    {"disable_deblocking_filter_idc", [](Stream&, SliceFields& f) { f.filterIdc = 3; }},
    {"first_mb_in_slice", [](Stream&, SliceFields& f) { f.firstMb = 1 << 20; }, true},
};

TEST(AvcMalformedHeaders, CostOnlyThemselves) {
    for (const Malformed& malformed : kMalformed) {
        SCOPED_TRACE(malformed.field);
        Stream stream;
        SliceFields fields;
        malformed.apply(stream, fields);
        TestDecoder decoder(kCodec, 16, 16);
        // Malformed headers are ignored rather than reported: the answer is RESULT_OK, unlike
        // RESULT_NOT_SUPPORTED for a tool that the decoder lacks.
        EXPECT_EQ(decoder.decode(concat({stream.headers(), stream.slice(fields).pcm(PcmSamples::flat(9, 9)).finish()})),
                  RESULT_OK);
        // A bad parameter set or slice header leaves no usable slice, so no picture begins. With
        // first_mb_in_slice the rest of the header is valid: the picture begins, but none of its
        // macroblocks are decoded.
        EXPECT_EQ(decoder.frame.decoded, malformed.beginsPicture ? 1 : 0);

        Stream plain;
        // Valid sets and a new IDR picture are all it takes to go on with the same handle.
        ASSERT_EQ(decoder.decode(concat({plain.headers(), plain.flatPicture(90, 0, 1)})), RESULT_OK);
        EXPECT_EQ(decoder.frame.decoded, 1);
        EXPECT_EQ(decoder.picture[0], 90);
    }
}

}  // namespace
}  // namespace qumo::test::avc
