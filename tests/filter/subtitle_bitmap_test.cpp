#include "filter/subtitle_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qumo::filter {
namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& bytes, size_t at, int value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(Bytes& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A packet whose rows are given top row first, one palette index a character.
Bytes packetBytes(const std::vector<std::string>& rows, int left, int top, int referenceWidth, int referenceHeight,
                  const char* interval = "[00:00:01.500-00:00:03.000]") {
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    Bytes bytes(kSubtitleHeaderSize + (width * height + 1) / 2);
    std::memcpy(bytes.data(), interval, std::min<size_t>(27, std::strlen(interval)));
    put16(bytes, 27, width);
    put16(bytes, 29, height);
    put16(bytes, 31, left);
    put16(bytes, 33, top);
    const uint8_t palette[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};  // clear, red, green, blue
    std::memcpy(&bytes[39], palette, 12);
    put32(bytes, 51, referenceWidth);
    put32(bytes, 55, referenceHeight);
    int n = 0;
    for (int row = height - 1; row >= 0; --row) {
        for (char index : rows[row]) {
            bytes[kSubtitleHeaderSize + n / 2] |= static_cast<uint8_t>((index - '0') << (n % 2 ? 0 : 4));
            ++n;
        }
    }
    return bytes;
}

SubtitlePacket parse(const Bytes& bytes) {
    const std::optional<SubtitlePacket> packet = parseSubtitlePacket(bytes);
    EXPECT_TRUE(packet.has_value());
    return packet.value_or(SubtitlePacket{});
}

// The pixels of a 32-bit picture as palette characters: '.' untouched, '1' red, '2' green, '3' blue.
std::vector<std::string> rgb32Rows(const Bytes& picture, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &picture[4 * (y * width + x)];
            row += p[2] == 255 ? '1' : p[1] == 255 ? '2' : p[0] == 255 ? '3' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(SubtitlePacket, ReadsTheIntervalInHundredsOfMicroseconds) {
    const SubtitlePacket packet = parse(packetBytes({"12"}, 3, 4, 720, 576));
    EXPECT_EQ(packet.start, 15000);
    EXPECT_EQ(packet.end, 30000);
    EXPECT_EQ(packet.left, 3);
    EXPECT_EQ(packet.top, 4);
    EXPECT_EQ(packet.referenceWidth, 720);
    EXPECT_EQ(packet.red[1], 255);

    int64_t start = -1, end = -1;
    for (const auto& [text, expectedStart, expectedEnd] : {
             std::tuple{"[1:02:03.4-5:06:07.8]", int64_t{37230040}, int64_t{183670080}},
             {"[0:0:2", 20000, 0},  // the rest is missing: 0
             {"garbage", 0, 0},
             {"[99999999999:0:0.0-0:0:0.0]", int64_t{2147483647} * 36000000, 0},
         }) {
        parseDisplayInterval({text, std::strlen(text)}, start, end);
        EXPECT_EQ(start, expectedStart) << text;
        EXPECT_EQ(end, expectedEnd) << text;
    }
}

TEST(SubtitlePacket, RefusesShortPacketsAndEmptyReferences) {
    Bytes bytes = packetBytes({"1111", "1111"}, 0, 0, 16, 16);
    EXPECT_FALSE(parseSubtitlePacket(std::span(bytes).first(kSubtitleHeaderSize - 1)));
    EXPECT_FALSE(parseSubtitlePacket(std::span(bytes).first(bytes.size() - 1)));
    EXPECT_FALSE(parseSubtitlePacket(packetBytes({"1"}, 0, 0, 0, 16)));
    EXPECT_FALSE(parseSubtitlePacket(packetBytes({"1"}, 0, 0, 16, -5)));
    EXPECT_TRUE(parseSubtitlePacket(bytes));
}

TEST(SubtitleOverlay, DrawsOneToOneAtItsPlaceLeavingClearPixels) {
    const Bytes bytes = packetBytes({"120", "003"}, 1, 1, 5, 4);
    Bytes picture(5 * 4 * 4);
    blitSubtitleRGB32(parse(bytes), {picture.data(), picture.size(), 5, 4, 5, true});
    EXPECT_EQ(rgb32Rows(picture, 5, 4), (std::vector<std::string>{".....", ".12..", "...3.", "....."}));

    Bytes bottomUp(5 * 4 * 4);
    blitSubtitleRGB32(parse(bytes), {bottomUp.data(), bottomUp.size(), 5, 4, 5, false});
    EXPECT_EQ(rgb32Rows(bottomUp, 5, 4), (std::vector<std::string>{".....", "...3.", ".12..", "....."}));
}

TEST(SubtitleOverlay, HalvesByDroppingEverySecondColumnAndRow) {
    const Bytes bytes = packetBytes({"1213", "3333", "2311", "3333"}, 0, 0, 8, 8);
    Bytes picture(4 * 4 * 4);
    blitSubtitleRGB32(parse(bytes), {picture.data(), picture.size(), 4, 4, 4, true});
    EXPECT_EQ(rgb32Rows(picture, 4, 4), (std::vector<std::string>{"11..", "21..", "....", "...."}));
}

TEST(SubtitleOverlay, ClipsARectangleOutsideThePicture) {
    // Made for 4 x 4 and drawn at (2, 2) as 4 x 4 pixels: only the top left quarter is inside.
    const Bytes bytes = packetBytes({"1111", "1111", "1111", "1111"}, 2, 2, 4, 4);
    for (bool topDown : {true, false}) {
        Bytes picture(4 * 4 * 4 + 64, 0);
        blitSubtitleRGB32(parse(bytes), {picture.data(), 4 * 4 * 4, 4, 4, 4, topDown});
        const std::vector<std::string> expected = {"....", "....", "..11", "..11"};
        std::vector<std::string> shown = rgb32Rows(picture, 4, 4);
        if (!topDown) std::reverse(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(std::count(picture.begin() + 64, picture.end(), 0), 64) << "written past the picture";
    }
    // A buffer smaller than the picture is left alone.
    Bytes small(10, 0);
    blitSubtitleRGB32(parse(bytes), {small.data(), small.size(), 4, 4, 4, true});
    EXPECT_EQ(small, Bytes(10, 0));
}

TEST(SubtitleOverlay, WritesEachPackedFormat) {
    const Bytes bytes = packetBytes({"01"}, 0, 0, 3, 2);  // x = 1 red, x = 0 clear
    const YuvColor red = rgbToYuv(255, 0, 0);
    struct Case {
        SubtitleBlitter* blit;
        int stride;
        Bytes expected;  // of the first row
    };
    const Case cases[] = {
        {blitSubtitleYUY2, 3, {0, 0, red.y, 0, 0, 0}},  // an odd pixel leaves its pair's chroma alone
        {blitSubtitleUYVY, 3, {0, 0, 0, red.y, 0, 0}},
        {blitSubtitleRGB24, 3, {0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}},  // 9 bytes padded to 12
        {blitSubtitleRGB555, 3, {0, 0, 0x00, 0x7C, 0, 0}},
        {blitSubtitleRGB565, 3, {0, 0, 0x00, 0xF8, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes picture(2 * c.expected.size(), 0);
        c.blit(parse(bytes), {picture.data(), picture.size(), 3, 2, c.stride, true});
        EXPECT_EQ(Bytes(picture.begin(), picture.begin() + c.expected.size()), c.expected);
        EXPECT_EQ(Bytes(picture.begin() + c.expected.size(), picture.end()), Bytes(c.expected.size(), 0));
    }

    Bytes yuy2(2 * 2 * 2, 0);
    blitSubtitleYUY2(parse(packetBytes({"10"}, 0, 0, 2, 2)), {yuy2.data(), yuy2.size(), 2, 2, 2, true});
    EXPECT_EQ(yuy2, (Bytes{red.y, red.u, 0, red.v, 0, 0, 0, 0}));
}

TEST(SubtitleOverlay, GivesEachPlanarChromaSampleTheLastLumaDrawnOverIt) {
    const Bytes bytes = packetBytes({"12", "03"}, 0, 0, 4, 2);
    Bytes picture(4 * 2 + 2 * 2 * 1, 0);
    blitSubtitleYV12(parse(bytes), {picture.data(), picture.size(), 4, 2, 4, true});
    const YuvColor red = rgbToYuv(255, 0, 0), green = rgbToYuv(0, 255, 0), blue = rgbToYuv(0, 0, 255);
    EXPECT_EQ(picture, (Bytes{red.y, green.y, 0, 0, 0, blue.y, 0, 0, blue.v, 0, blue.u, 0}));
}

TEST(SubtitleOverlay, ConvertsThePaletteInStudioRange) {
    // ((255 x 16763.136 ... truncated) + 16.5 x 65536) >> 16: white is 234, as the weights are scaled by 219/256.
    for (const auto& [r, g, b, y, u, v] : {std::tuple{0, 0, 0, 16, 128, 128},
                                           {255, 255, 255, 234, 128, 128},
                                           {255, 0, 0, 81, 90, 240},
                                           {0, 0, 255, 41, 240, 110}}) {
        const YuvColor color = rgbToYuv(r, g, b);
        EXPECT_EQ(color.y, y);
        EXPECT_EQ(color.u, u);
        EXPECT_EQ(color.v, v);
    }
}

}  // namespace
}  // namespace qumo::filter
