#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <tuple>

#include "framework/fourcc.h"
#include "host/program_fixture.h"
#include "support/mpeg4_writer.h"

namespace qumo::test {
namespace {

using testing::HasSubstr;
namespace visual = test::visual;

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
    EXPECT_THAT(text("messages"), HasSubstr("2 pictures from 5 chunks, "));
}

// A Y4M file holds the pictures that the chunks gave, and a BMP file the last of them.
TEST_F(Program, WritesOnlyThePicturesThatChunksGive) {
    setInput(rawClip({kGrey}));
    ASSERT_EQ(run("-o grey.bmp in.avi"), 0);
    EXPECT_THAT(text("messages"), HasSubstr("1 picture from 1 chunk, "));

    setInput(rawClip({kColoured, {1, 2, 3}, {}, kGrey, {4}}));
    EXPECT_EQ(run("--format YV12 -o out.y4m in.avi"), 1);
    EXPECT_EQ(text("out.y4m"), "YUV4MPEG2 W2 H2 F25:1 Ip A0:0 C420mpeg2\nFRAME\nabcdUVFRAME\n\xEB\xEB\x10\x10\x80\x80");
    EXPECT_THAT(text("messages"), HasSubstr("2 pictures from 5 chunks, "));
    EXPECT_EQ(run("-o out.bmp in.avi"), 1);
    EXPECT_EQ(file("out.bmp"), file("grey.bmp"));

    // Chunks before the first picture leave nothing in these files.
    setInput(rawClip({{}, {1, 2, 3}, kColoured, kGrey}));
    EXPECT_EQ(run("--format YV12 -o out.y4m in.avi"), 1);
    EXPECT_EQ(text("out.y4m"), "YUV4MPEG2 W2 H2 F25:1 Ip A0:0 C420mpeg2\nFRAME\nabcdUVFRAME\n\xEB\xEB\x10\x10\x80\x80");
    EXPECT_EQ(run("-o out.bmp in.avi"), 1);
    EXPECT_EQ(file("out.bmp"), file("grey.bmp"));
}

// VOPs with no layer header before them.
Clip headerlessClip() {
    std::vector<visual::Frame> pictures(3, visual::Frame(32, 16));
    for (visual::Frame& picture : pictures) {
        std::fill(picture.y.begin(), picture.y.end(), 100);
        std::fill(picture.u.begin(), picture.u.end(), 128);
        std::fill(picture.v.begin(), picture.v.end(), 128);
    }
    visual::EncoderSettings settings;
    settings.layerHeader = false;
    return visual::encodeClip(pictures, settings).clip;
}

// A run that decodes no picture writes nothing, and leaves the file that was there; through the filter too, which
// delivers no sample of a chunk that gives no picture.
TEST_F(Program, WritesNoFileWithoutAPicture) {
    const Clip refused = rawClip({{1, 2, 3}, {4, 5, 6}});
    const Clip unreadable{fourCC("qavc"), 16, 16, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 1, 9, 9}}};
    const std::tuple<Clip, const char*, const char*> cases[] = {
        {refused, "out.y4m", ""},
        {refused, "out.bmp", ""},
        {refused, "out", ""},
        {unreadable, "out.y4m", ""},
        {rawClip({kGrey}), "out.bmp", "--frames 0"},
        {refused, "out", "--filter"},
        {headerlessClip(), "out.y4m", "--filter"},
    };
    for (const auto& [clip, output, options] : cases) {
        setInput(clip);
        writeFile(path(output), {'o', 'l', 'd'});
        EXPECT_EQ(run(std::string(options) + " -o " + output + " in.avi"), 1) << output << " " << options;
        EXPECT_EQ(text(output), "old") << output << " " << options;
        EXPECT_THAT(text("messages"), HasSubstr("no picture was decoded")) << output << " " << options;
        EXPECT_THAT(text("messages"), HasSubstr("0 pictures from ")) << output << " " << options;
        EXPECT_EQ(names(), (std::set<std::string>{"in.avi", "messages", output})) << output << " " << options;
        std::filesystem::remove(path(output));
    }
}

// Of a damaged file, the pictures before the damage replace what the output file held: of one cut short, and
// of one whose RIFF size wrapped beyond 4 GiB, here to end inside the first chunk.
TEST_F(Program, WritesThePicturesBeforeTheDamage) {
    setInput(rawClip({kColoured, kGrey}));
    const Bytes whole = file("in.avi");
    Bytes truncated = whole;
    truncated.resize(truncated.size() - 2);
    Bytes wrapped = whole;
    const uint32_t declaredSize = whole.size() - 8 - 14 - 3;
    std::memcpy(&wrapped[4], &declaredSize, sizeof declaredSize);

    for (const auto& [damaged, reason] : {std::pair{truncated, "it is truncated"},
                                          {wrapped, "it has data beyond the end that its RIFF header gives"}}) {
        writeFile(path("in.avi"), damaged);
        writeFile(path("out.y4m"), {'o', 'l', 'd'});
        EXPECT_EQ(run("--format YV12 -o out.y4m in.avi"), 1) << reason;
        EXPECT_EQ(text("out.y4m"), "YUV4MPEG2 W2 H2 F25:1 Ip A0:0 C420mpeg2\nFRAME\nabcdUV") << reason;
        EXPECT_THAT(text("messages"), HasSubstr(std::string("in.avi: ") + reason));
    }
}

// What writers leave after the RIFF list, zero bytes to a sector's end or an index that its size leaves out, is no
// damage.
TEST_F(Program, PlaysAFileWithPaddingOrAnIndexAfterItsRiff) {
    setInput(rawClip({kColoured, kGrey}));
    const Bytes whole = file("in.avi");
    Bytes padded = whole;
    padded.resize(2048);
    Bytes indexed = whole;
    const std::string after("JUNK\2\0\0\0xxidx1\0\0\0\0", 18);
    indexed.insert(indexed.end(), after.begin(), after.end());
    for (const Bytes& input : {padded, indexed}) {
        writeFile(path("in.avi"), input);
        EXPECT_EQ(run("--format YV12 -o out.y4m in.avi"), 0) << text("messages");
        EXPECT_EQ(text("out.y4m"),
                  "YUV4MPEG2 W2 H2 F25:1 Ip A0:0 C420mpeg2\nFRAME\nabcdUVFRAME\n\xEB\xEB\x10\x10\x80\x80");
    }
}

// Every value that --help gives for a setting is taken, and the values beside its range are refused.
TEST_F(Program, TakesTheSettingsInTheRangesOfItsHelp) {
    setInput(rawClip({kGrey}));
    ASSERT_EQ(run("--help >help"), 0);
    std::istringstream words(text("help"));
    int settings = 0;
    for (std::string name, word; words >> word; name = word) {
        int low = 0, high = 0;
        if (std::sscanf(word.c_str(), "%d..%d", &low, &high) != 2) continue;
        ++settings;
        for (const auto& [value, status] : {std::pair{low - 1, 2}, {low, 0}, {high, 0}, {high + 1, 2}}) {
            EXPECT_EQ(run("--set " + name + "=" + std::to_string(value) + " in.avi"), status) << name << "=" << value;
        }
    }
    EXPECT_EQ(settings, 10);
}

TEST_F(Program, TellsTheSystemsReason) {
    setInput(rawClip({kGrey}));
    const std::pair<const char*, const char*> cases[] = {
        {"absent.avi", "absent.avi: it cannot be opened: No such file or directory"},
        {"in.avi -o absent/out", "cannot write absent/out: No such file or directory"},
        {"in.avi -o /dev/full", "cannot write /dev/full: No space left on device"},
        {"in.avi -o .", "cannot write .: Is a directory"},
    };
    for (const auto& [arguments, reason] : cases) {
        EXPECT_EQ(run(arguments), 1) << arguments;
        EXPECT_THAT(text("messages"), HasSubstr(reason)) << arguments;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is written, not replaced";
}

// A write that fails as the pictures come tells how many were decoded, and then why.
TEST_F(Program, TellsTheCountBeforeAFailedWrite) {
    const Bytes picture(64 * 64 * 3 / 2, 'p');  // beyond the stdio buffer, so that the first picture is written
    setInput({fourCC("YV12"), 64, 64, {picture, picture, picture}});
    EXPECT_EQ(run("-o /dev/full in.avi"), 1);
    EXPECT_THAT(text("messages"), testing::MatchesRegex("1 picture from 1 chunk, [0-9]+ pictures/s\n"
                                                        "qumo-decode: in.avi: cannot write /dev/full: No space left on "
                                                        "device\n"));
}

// A name is bytes to the system: one in any script, and one that is no UTF-8, is read, written and told as it is.
TEST_F(Program, TakesNamesOfAnyCharacters) {
    setInput(rawClip({kColoured}));
    std::string input = "in.avi";
    for (const std::string name :
         {"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xF0\x9F\x98\x80 a", "\xFF\xC3"}) {
        std::filesystem::rename(path(input.c_str()), path((name + ".avi").c_str()));
        input = name + ".avi";
        const std::string output = "out-" + name + ".y4m";
        ASSERT_EQ(run("'" + input + "' -o '" + output + "'"), 0) << name;
        EXPECT_EQ(text(output.c_str()), "YUV4MPEG2 W2 H2 F25:1 Ip A0:0 C420mpeg2\nFRAME\nabcdUV") << name;
        EXPECT_EQ(names(), (std::set<std::string>{input, output, "messages"})) << name;
        std::filesystem::remove(path(output.c_str()));

        EXPECT_EQ(run("'absent-" + input + "'"), 1) << name;
        EXPECT_THAT(text("messages"), HasSubstr("absent-" + input + ": it cannot be opened")) << name;
    }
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

    // The kind is told by the extension in any case.
    ASSERT_EQ(run("-o OUT.BMP in.avi"), 0);
    EXPECT_EQ(file("OUT.BMP"), expected);
    ASSERT_EQ(run("--format YV12 --frames 1 -o Out.Y4m in.avi"), 0);
    EXPECT_EQ(file("Out.Y4m"), file("out.y4m"));
    // Of the name as it is stored: with the dot that ends it, here.
    ASSERT_EQ(run("--format YV12 --frames 1 -o out.y4m. in.avi"), 0);
    EXPECT_EQ(text("out.y4m."), "abcdVU");
}

TEST_F(Program, TellsWrongUsageFromFailure) {
    setInput(rawClip({kGrey}));
    for (const char* arguments :
         {"", "in.avi in.avi", "--loud in.avi", "in.avi -o", "--format NV12 in.avi", "--set volume=1 in.avi",
          "--set warmth=x in.avi", "--buffers 0 in.avi", "--format YUY2 -o out.bmp in.avi",
          "--format YUY2 -o OUT.BMP in.avi", "-o - in.avi", "-o '' in.avi"}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
    }
    // Each option but --set takes one value, and a number is refused alike within 32 bits and beyond them.
    const std::pair<const char*, const char*> refusals[] = {
        {"-o a -o b in.avi", "-o is given more than once"},
        {"--format YV12 --format YV12 in.avi", "--format is given more than once"},
        {"--frames 1 --frames 2 in.avi", "--frames is given more than once"},
        {"--buffers 2 --buffers 2 in.avi", "--buffers is given more than once"},
        {"--filter --buffers 2 in.avi", "--buffers cannot be given with --filter"},
        {"--buffers 1 --filter in.avi", "--buffers cannot be given with --filter"},
        {"--frames 4294967296 in.avi", "4294967296 is out of range 0..2147483647"},
        {"--frames -2147483649 in.avi", "-2147483649 is out of range 0..2147483647"},
        {"--set warmth=99999999999 in.avi", "99999999999 is out of range 0..8"},
    };
    for (const auto& [arguments, reason] : refusals) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        EXPECT_THAT(text("messages"), HasSubstr("qumo-decode: " + std::string(reason) + "\n")) << arguments;
    }
    EXPECT_EQ(run("--set warmth=1 --set warmth=2 in.avi"), 0);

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
