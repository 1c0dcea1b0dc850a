// Both loop filters: which edges they take, with whose settings, and what they make of a line.
#include <gmock/gmock.h>

#include <array>

#include "avc_stream.h"
#include "h264/adaptive_filter.h"

namespace qumo::test::avc {
namespace {

using ::testing::ElementsAreArray;

constexpr uint8_t kLeft = 100;   // I_PCM, which counts with QP 0
constexpr uint8_t kRight = 128;  // Intra16x16 with DC prediction and no neighbour in its slice

// Two macroblocks side by side, each its own slice with its own filter settings.
Bytes twoSlices(int leftIdc, int rightIdc) {
    Stream stream;
    stream.sps.widthMbs = 2;
    SliceFields left;
    left.filterIdc = leftIdc;
    SliceFields right;
    right.firstMb = 1;
    right.filterIdc = rightIdc;
    right.qpDelta = 51 - 26;
    right.alphaOffsetDiv2 = 6;
    right.betaOffsetDiv2 = 6;
    return concat({stream.headers(), stream.slice(left).pcm(PcmSamples::flat(kLeft, kLeft)).finish(),
                   stream.slice(right).intra16x16(2).finish()});
}

// The four samples on each side of the edge between the two, in every row.
std::array<int, 8> acrossTheEdge(int loopFilterMode, int leftIdc, int rightIdc) {
    DecoderInitRecord init = initRecord(kCodec, {OUTPUT_I420, 12, 32, 16});
    init.loopFilterMode = loopFilterMode;
    TestDecoder decoder(init);
    EXPECT_EQ(decoder.decode(twoSlices(leftIdc, rightIdc)), RESULT_OK);
    const I420View picture{decoder.picture, 32, 16};
    std::array<int, 8> line{};
    for (int x = 0; x < 8; ++x) line[x] = picture.y(12 + x, 0);
    for (int y = 1; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.y(12 + x, y), line[x]) << "row " << y;
    }
    return line;
}

TEST(AvcLoopFilter, EachMacroblockTakesTheSettingsOfItsOwnSlice) {
    constexpr int p1 = kLeft, p0 = kLeft, q0 = kRight, q1 = kRight;
    // bS 4, and |p0 - q0| too large for the strong filter (clause 8.7.2.4).
    const std::array<int, 8> filtered = {
        kLeft, kLeft, kLeft, (2 * p1 + p0 + q1 + 2) >> 2, (2 * q1 + q0 + p1 + 2) >> 2, kRight, kRight, kRight};
    const std::array<int, 8> unfiltered = {kLeft, kLeft, kLeft, kLeft, kRight, kRight, kRight, kRight};
    EXPECT_THAT(acrossTheEdge(0, 1, 0), ElementsAreArray(filtered));
    EXPECT_THAT(acrossTheEdge(0, 0, 1), ElementsAreArray(unfiltered));
    EXPECT_THAT(acrossTheEdge(0, 0, 2), ElementsAreArray(unfiltered));
}

// QPav 26 without the offsets: the edge is too steep for the first stages, and the smoothing of strength 2 in
// class 2 moves p0 and q0 by at most its clamp of 2.
TEST(AvcLoopFilter, TheAdaptiveFilterReplacesTheStandardOneForTheWholeStream) {
    const std::array<int, 8> smoothed = {kLeft, kLeft, kLeft, kLeft + 2, kRight - 2, kRight, kRight, kRight};
    EXPECT_THAT(acrossTheEdge(1, 1, 0), ElementsAreArray(smoothed));
    EXPECT_THAT(acrossTheEdge(-7, 1, 0), ElementsAreArray(smoothed));
    EXPECT_THAT(acrossTheEdge(1, 0, 2)[3], kLeft);
}

struct AdaptiveLine {
    int qp;
    int strength;
    std::array<uint8_t, 8> before;
    std::array<uint8_t, 8> after;
};

TEST(AvcLoopFilter, TheAdaptiveFilterOnSingleLines) {
    const AdaptiveLine lines[] = {
        // The first stage, both sides at QPav 36 or more, then the smoothing of strength 2.
        {40, 1, {100, 100, 100, 100, 104, 104, 104, 104}, {100, 100, 101, 102, 103, 103, 104, 104}},
        // Below QPav 15 every limit is 0.
        {14, 4, {100, 100, 100, 100, 104, 104, 104, 104}, {100, 100, 100, 100, 104, 104, 104, 104}},
        // From QPav 30 on, an intra border reaches three samples into each side.
        {32, 4, {90, 96, 100, 100, 104, 104, 108, 112}, {90, 95, 99, 102, 103, 105, 108, 112}},
        // QPav 31 to 35 mixes the other side's first sample into the second.
        {33, 2, {90, 96, 100, 100, 104, 104, 108, 112}, {90, 96, 99, 102, 103, 105, 108, 112}},
        // Below QPav 30, only the quieter side; the smoothing of strength 4.
        {26, 2, {96, 99, 100, 100, 104, 104, 107, 110}, {96, 99, 100, 101, 103, 104, 107, 110}},
        // A step across the edge much larger than within the sides blends the first two samples of each.
        {44, 1, {60, 60, 60, 60, 80, 80, 80, 80}, {60, 60, 63, 68, 73, 78, 80, 80}},
        // At the weak limit the first samples are left as they were, the ones behind them are not.
        {50, 1, {20, 20, 100, 100, 104, 104, 104, 104}, {20, 20, 100, 100, 104, 103, 104, 104}},
        // Busy enough on both sides to pass no limit: nothing changes.
        {30, 2, {10, 90, 10, 90, 10, 90, 10, 90}, {10, 90, 10, 90, 10, 90, 10, 90}},
    };
    for (const AdaptiveLine& line : lines) {
        SCOPED_TRACE(line.qp);
        std::array<std::array<uint8_t, 8>, 16> rows;
        rows.fill(line.before);
        h264::avcAdaptiveFilterLumaEdge(&rows[0][4], 8, h264::kVerticalEdge,
                                        h264::EdgeStrengths::uniform(static_cast<uint8_t>(line.strength)), line.qp);
        for (const auto& row : rows) EXPECT_THAT(row, ElementsAreArray(line.after));
    }
}

// Two slices of a P picture whose lists differ by a reordering: both macroblocks use index 0 with a zero vector,
// but of different pictures, so the edge between them has bS 1.
TEST(AvcLoopFilter, ComparesReferencePicturesNotIndices) {
    Stream stream;
    stream.sps.widthMbs = 2;
    stream.sps.numRefFrames = 2;
    const auto picture = [&](bool reorder) {
        TestDecoder decoder(kCodec, 32, 16);
        EXPECT_EQ(decoder.decode(concat({stream.headers(), stream.flatPicture(100)})), RESULT_OK);
        EXPECT_EQ(decoder.decode(stream.flatPicture(120, 1)), RESULT_OK);
        SliceFields left;
        left.kind = SliceKind::P;
        left.idr = false;
        left.frameNum = 2;
        left.qpDelta = 40 - 26;
        SliceFields right = left;
        right.firstMb = 1;
        if (reorder) right.reordering = {{0, 1}};  // picture number 0, the IDR picture
        EXPECT_EQ(decoder.decode(
                      concat({stream.slice(left).inter16x16(0).finish(), stream.slice(right).inter16x16(0).finish()})),
                  RESULT_OK);
        return decoder.picture;
    };

    const Bytes same = picture(false);
    EXPECT_EQ(Bytes(same.begin(), same.begin() + 32 * 16), Bytes(32 * 16, 120));
    const Bytes differ = picture(true);
    const I420View view{differ, 32, 16};
    EXPECT_EQ(view.y(8, 5), 120);
    EXPECT_EQ(view.y(24, 5), 100);
    EXPECT_LT(view.y(15, 5), 120);
    EXPECT_GT(view.y(16, 5), 100);
    EXPECT_EQ(view.y(12, 5), 120);
    EXPECT_EQ(view.y(19, 5), 100);
}

}  // namespace
}  // namespace qumo::test::avc
