#include <gmock/gmock.h>

#include "framework/fourcc.h"
#include "host/program_fixture.h"

namespace qumo::test {
namespace {

using testing::HasSubstr;

// Two by two: a white row above a black one.
const Bytes kGrey = {235, 235, 16, 16, 128, 128};
const Bytes kColoured = {'a', 'b', 'c', 'd', 'V', 'U'};

Clip rawClip(std::vector<Bytes> chunks) { return {fourCC("YV12"), 2, 2, std::move(chunks)}; }

TEST_F(Program, WritesEveryYuvFormat) {
    setInput(rawClip({kColoured}));
    for (const auto& [format, expected] :
         {std::pair{"I420", "abcdUV"}, {"YV12", "abcdVU"}, {"YUY2", "aUbVcUdV"}, {"UYVY", "UaVbUcVd"}}) {
        ASSERT_EQ(run("in.avi -o out --format " + std::string(format)), 0);
        EXPECT_EQ(text("out"), expected);
    }
}

// The filter writes what the library writes, in each format that it offers, and offers no I420.
TEST_F(Program, WritesTheSamePicturesThroughTheFilter) {
    setInput(rawClip({kColoured, kGrey}));
    for (const char* format : {"YV12", "YUY2", "UYVY", "RGB32", "RGB24"}) {
        ASSERT_EQ(run("in.avi -o library --format " + std::string(format)), 0);
        ASSERT_EQ(run("in.avi -o filter --filter --format " + std::string(format)), 0) << format;
        EXPECT_EQ(file("filter"), file("library")) << format;
    }
    EXPECT_EQ(run("in.avi -o filter --filter --format I420"), 2);
}

TEST_F(Program, WritesEveryRgbFormatBottomUp) {
    setInput(rawClip({kGrey}));
    const std::pair<std::string, Bytes> whiteRows[] = {
        {"RGB32", Bytes(8, 255)},
        {"RGB24", {255, 255, 255, 255, 255, 255, 0, 0}},
        {"RGB555", {0xFF, 0x7F, 0xFF, 0x7F}},
        {"RGB565", Bytes(4, 255)},
    };
    for (const auto& [format, whiteRow] : whiteRows) {
        ASSERT_EQ(run("in.avi -o out --format " + format), 0);
        const Bytes picture = file("out");
        ASSERT_EQ(picture.size(), 2 * whiteRow.size());
        EXPECT_EQ(Bytes(picture.begin() + whiteRow.size(), picture.end()), whiteRow) << format;
        EXPECT_LT(picture[1], 16) << format;
    }
}

TEST_F(Program, RepeatsThePictureBeforeForAnEmptyOrRefusedChunk) {
    setInput(rawClip({{}, kColoured, {}, {1, 2, 3}, kColoured, kGrey}));
    EXPECT_EQ(run("--buffers 3 --frames 5 -o out in.avi"), 1);
    EXPECT_EQ(text("out"), std::string(6, '\0') + "abcdUVabcdUVabcdUVabcdUV");
    EXPECT_THAT(text("messages"), HasSubstr("chunk 3 was refused: invalid data"));
    EXPECT_THAT(text("messages"), HasSubstr("5 pictures, "));
}

TEST_F(Program, WritesY4mAndBmpFiles) {
    setInput(rawClip({kColoured, kGrey}));
    ASSERT_EQ(run("--format YV12 --frames 1 -o out.y4m in.avi"), 0);
    EXPECT_EQ(text("out.y4m"), "YUV4MPEG2 W2 H2 F25:1 Ip A0:0 C420mpeg2\nFRAME\nabcdUV");

    ASSERT_EQ(run("-o out.bmp in.avi"), 0);
    Bytes expected = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                      2,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 16};
    expected.resize(70);
    std::fill_n(&expected[62], 6, 255);
    EXPECT_EQ(file("out.bmp"), expected);
}

TEST_F(Program, TellsWrongUsageFromFailure) {
    setInput(rawClip({kGrey}));
    for (const char* arguments :
         {"", "in.avi in.avi", "--loud in.avi", "in.avi -o", "--format NV12 in.avi", "--set volume=1 in.avi",
          "--set warmth=x in.avi", "--buffers 0 in.avi", "--format YUY2 -o out.bmp in.avi"}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
    }
    for (const char* arguments :
         {"absent.avi", "messages", "in.avi -o absent/out", "in.avi -o /dev/full", "in.avi -o ./in.avi"}) {
        EXPECT_EQ(run(arguments), 1) << arguments;
    }
    setInput({fourCC("MJPG"), 2, 2, {}});
    EXPECT_EQ(run("in.avi"), 1);
    EXPECT_THAT(text("messages"), HasSubstr("no decoder for its codec, MJPG"));
}

}  // namespace
}  // namespace qumo::test
