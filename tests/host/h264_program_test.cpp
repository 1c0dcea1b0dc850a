#include "framework/fourcc.h"
#include "host/program_fixture.h"
#include "support/h264_writer.h"

namespace qumo::test {
namespace {

// The widest picture that the H.264 decoder takes, 8688 by 1072: the program leaves the size to the decoder. Every
// macroblock is predicted from no neighbour or from others so predicted, and so mid grey, but for an I_PCM one in
// the bottom right-hand corner.
TEST_F(Program, PlaysTheWidestH264Picture) {
    constexpr int kColumns = 543, kRows = 67, kWidth = 16 * kColumns, kHeight = 16 * kRows;
    constexpr uint8_t kLuma = 200, kChroma = 60, kGrey = 128;
    avc::SpsFields sps;
    sps.widthMbs = kColumns;
    sps.heightMbs = kRows;
    const avc::PpsFields pps;
    avc::SliceFields slice;
    slice.filterIdc = 1;
    avc::SliceWriter writer(sps, pps, slice);
    for (int mb = 0; mb + 1 < kColumns * kRows; ++mb) writer.intra16x16(2, 0);
    writer.pcm(avc::PcmSamples::flat(kLuma, kChroma));
    setInput({fourCC("qavc"),
              kWidth,
              kHeight,
              {avc::concat({avc::sequenceParameterSet(sps), avc::pictureParameterSet(pps), writer.finish()})}});

    ASSERT_EQ(run("in.avi -o out.y4m"), 0) << text("messages");
    const std::string y4m = text("out.y4m");
    const std::string header = "YUV4MPEG2 W8688 H1072 F25:1 Ip A0:0 C420mpeg2\nFRAME\n";
    ASSERT_EQ(y4m.size(), header.size() + size_t{kWidth} * kHeight * 3 / 2);
    EXPECT_EQ(y4m.substr(0, header.size()), header);
    const auto sample = [&](size_t plane, int x, int y, int width) {
        return static_cast<uint8_t>(y4m[header.size() + plane + static_cast<size_t>(width) * y + x]);
    };
    const size_t u = size_t{kWidth} * kHeight, v = u + u / 4;
    for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 17, kHeight - 1}, {kWidth - 1, kHeight - 17}}) {
        EXPECT_EQ(sample(0, x, y, kWidth), kGrey) << x << ", " << y;
        EXPECT_EQ(sample(u, x / 2, y / 2, kWidth / 2), kGrey) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{kWidth - 16, kHeight - 16}, {kWidth - 1, kHeight - 1}}) {
        EXPECT_EQ(sample(0, x, y, kWidth), kLuma) << x << ", " << y;
        EXPECT_EQ(sample(u, x / 2, y / 2, kWidth / 2), kChroma) << x << ", " << y;
        EXPECT_EQ(sample(v, x / 2, y / 2, kWidth / 2), kChroma) << x << ", " << y;
    }
}

}  // namespace
}  // namespace qumo::test
