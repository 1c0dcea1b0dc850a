/*
 * Decodes a subtitle sample and paints it, scaled, into a picture in one of seven pixel formats.
 * parseSubtitlePacket() checks the sizes and yields a packet whose bitmap is a view into the
 * sample's bytes, so the sample must outlive it. renderSubtitleBitmap() walks the output pixels,
 * finds the source pixel for each and hands the opaque ones to drawPixel(), which alone knows the
 * byte layouts. The picture's size is checked once, before the first write, with the same row
 * length that drawPixel() uses. Nothing here keeps state between calls.
 */
#include "filter/subtitle_bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace qumo::filter {
namespace {

// Just the length of "[00:00:00.000-00:00:00.000]". Text that fills the field has no terminator,
// so the parser is given an explicit end.
constexpr size_t kIntervalLength = 27;

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int32_t read32(const uint8_t* p) {
    // The bytes are widened to unsigned first: shifting a top byte of 0x80 or more as an int would
    // reach the sign bit. The result can be negative, which the caller rejects as a reference
    // size.
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// One table a weight: entry v is v x weight, truncated toward zero.
using WeightTable = std::array<int32_t, 256>;

constexpr WeightTable weightTable(double weight) {
    WeightTable table{};
    for (int v = 0; v < 256; ++v) table[v] = static_cast<int32_t>(v * weight);
    return table;
}

// 0.299, 0.587 and 0.114 scaled by 219/256, the colour differences by 224/256, all by 65536.
constexpr WeightTable kYFromRed = weightTable(16763.136), kYFromGreen = weightTable(32909.568),
                      kYFromBlue = weightTable(6391.296), kUFromRed = weightTable(-9656.7296),
                      kUFromGreen = weightTable(-19015.2704), kHalfChroma = weightTable(28672),
                      kVFromGreen = weightTable(-24009.9328), kVFromBlue = weightTable(-4662.0672);

// The YUV colours are converted once for each drawing; the RGB pointers refer to the packet's own
// arrays and last only as long as it does.
struct Palette {
    YuvColor yuv[4];
    const uint8_t* red;
    const uint8_t* green;
    const uint8_t* blue;
};

// Counts the luma plane alone for YV12. RGB24 rows are rounded up to four bytes: 5 pixels take 15
// bytes, stored as 16. The stride must already be known to be positive.
uint64_t bytesPerRow(SubtitleFormat format, int stride) {
    const uint64_t pixels = static_cast<uint64_t>(stride);
    switch (format) {
        case SubtitleFormat::YV12: return pixels;
        case SubtitleFormat::RGB32: return 4 * pixels;
        case SubtitleFormat::RGB24: return (3 * pixels + 3) & ~uint64_t{3};
        default: return 2 * pixels;
    }
}

// Writes palette entry `index` at pixel (x, row) of a picture whose size has been checked.
void drawPixel(const OverlayTarget& target, SubtitleFormat format, const Palette& palette, int index, int x, int row) {
    const size_t rowBytes = static_cast<size_t>(bytesPerRow(format, target.stride));
    uint8_t* line = target.buffer + rowBytes * row;
    const YuvColor yuv = palette.yuv[index];
    const uint8_t red = palette.red[index], green = palette.green[index], blue = palette.blue[index];
    // In the packed YUV formats two pixels share one U and one V. The even pixel writes both, an
    // odd one changes only its luma, and a last column without a partner leaves chroma alone.
    const bool chromaPair = x % 2 == 0 && x + 1 < target.stride;
    switch (format) {
        case SubtitleFormat::YV12: {
            // The V plane follows the luma and the U plane follows V, each with half the stride
            // and half the rows. With stride 8 and height 4, pixel (5, 2) has chroma offset 1 x 4
            // + 2 = 6, so V lands at 32 + 6 = 38 and U at 32 + 8 + 6 = 46. Pixels that share a
            // chroma sample overwrite it, and the last one drawn wins.
            const size_t chromaStride = target.stride / 2;
            const size_t chroma = (row / 2) * chromaStride + x / 2;
            uint8_t* vPlane = target.buffer + static_cast<size_t>(target.stride) * target.height;
            line[x] = yuv.y;
            if (static_cast<size_t>(x / 2) < chromaStride) {
                vPlane[chroma] = yuv.v;
                vPlane[(target.height / 2) * chromaStride + chroma] = yuv.u;
            }
            break;
        }
        case SubtitleFormat::UYVY:
            line[2 * x + 1] = yuv.y;
            if (chromaPair) line[2 * x] = yuv.u, line[2 * x + 2] = yuv.v;
            break;
        case SubtitleFormat::YUY2:
            line[2 * x] = yuv.y;
            if (chromaPair) line[2 * x + 1] = yuv.u, line[2 * x + 3] = yuv.v;
            break;
        case SubtitleFormat::RGB32:
        case SubtitleFormat::RGB24: {
            uint8_t* pixel = line + (format == SubtitleFormat::RGB32 ? 4 : 3) * x;
            pixel[0] = blue, pixel[1] = green, pixel[2] = red;
            break;
        }
        case SubtitleFormat::RGB555:
        case SubtitleFormat::RGB565: {
            // Red 255, green 128, blue 0 gives 0x7E00 in 5-5-5 and 0xFC00 in 5-6-5; the low byte
            // is stored first.
            const unsigned word = format == SubtitleFormat::RGB555 ? (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3
                                                                   : (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
            line[2 * x] = static_cast<uint8_t>(word);
            line[2 * x + 1] = static_cast<uint8_t>(word >> 8);
            break;
        }
    }
}

// truncate(value x scale), as the scaled rectangle's edge, kept within 0..limit.
int scaledEdge(int value, float scale, int limit) {
    const float edge = static_cast<float>(value) * scale;
    // Written as a negation so that NaN also gives 0. The limit is tested before the cast, because
    // converting a float beyond the range of int is undefined.
    if (!(edge > 0)) return 0;
    return edge >= static_cast<float>(limit) ? limit : static_cast<int>(edge);
}

// Reads a decimal number as %d does: white space, a sign, digits. Saturates instead of overflowing.
bool readNumber(std::span<const char>& text, int& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t digits = i;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at 2^31 after each digit keeps the next multiplication far inside 64 bits, and
        // still lets -2147483648 through exactly; the positive 2^31 is clamped to the largest int
        // below.
        magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), int64_t{1} << 31);
    }
    // Without a digit neither `text` nor `value` is changed, even if a sign was seen.
    if (i == digits) return false;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int>(
        std::clamp<int64_t>(signedValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    text = text.subspan(i);
    return true;
}

}  // namespace

YuvColor rgbToYuv(uint8_t red, uint8_t green, uint8_t blue) {
    // 0x108000 is the offset 16 plus one half in 16.16 fixed point, and 0x808000 is 128 plus one
    // half, so the shift rounds. Black gives (16, 128, 128) and white (234, 128, 128). Luma stays
    // within 16..234 and chroma within 16..240, so the casts to a byte lose nothing.
    const int32_t y = (kYFromRed[red] + kYFromGreen[green] + kYFromBlue[blue] + 0x108000) >> 16;
    const int32_t u = (kUFromRed[red] + kUFromGreen[green] + kHalfChroma[blue] + 0x808000) >> 16;
    const int32_t v = (kHalfChroma[red] + kVFromGreen[green] + kVFromBlue[blue] + 0x808000) >> 16;
    return {static_cast<uint8_t>(y), static_cast<uint8_t>(u), static_cast<uint8_t>(v)};
}

void parseDisplayInterval(std::span<const char> text, int64_t& start, int64_t& end) {
    // Literal i must stand directly before field i; the closing bracket is never compared. The
    // part after the dot is a whole number of milliseconds, not a decimal fraction:
    // "[0:0:1.500-0:0:3.0]" gives 15000 and 30000, while "1.5" would mean 1005 ms, or 10050.
    static constexpr char kLiterals[] = "[::.-::.]";
    int fields[8]{};
    for (int field = 0; field < 8; ++field) {
        if (text.empty() || text[0] != kLiterals[field]) break;
        text = text.subspan(1);
        if (!readNumber(text, fields[field])) break;
    }
    const auto time = [](const int* f) { return ((((int64_t{f[0]} * 60 + f[1]) * 60 + f[2]) * 1000) + f[3]) * 10; };
    start = time(fields);
    end = time(fields + 4);
}

std::optional<SubtitlePacket> parseSubtitlePacket(std::span<const uint8_t> bytes) {
    if (bytes.size() < kSubtitleHeaderSize) return std::nullopt;
    const uint8_t* p = bytes.data();
    SubtitlePacket packet;
    char interval[kIntervalLength];
    std::memcpy(interval, p, kIntervalLength);
    parseDisplayInterval({interval, std::find(interval, interval + kIntervalLength, '\0')}, packet.start, packet.end);
    // The numbers sit at odd offsets, hence the bytewise reads. Bytes 35 to 38 are stepped over.
    packet.width = read16(p + 27);
    packet.height = read16(p + 29);
    packet.left = read16(p + 31);
    packet.top = read16(p + 33);
    for (int i = 0; i < 4; ++i) {
        packet.red[i] = p[39 + 3 * i];
        packet.green[i] = p[40 + 3 * i];
        packet.blue[i] = p[41 + 3 * i];
    }
    packet.referenceWidth = read32(p + 51);
    packet.referenceHeight = read32(p + 55);
    // Rows are not padded, so only the whole bitmap is rounded up to a byte: 5 x 3 pixels take 8
    // bytes. The unsigned product matters, since 65535 x 65535 does not fit an int.
    const size_t bitmapSize = (size_t{static_cast<unsigned>(packet.width)} * packet.height + 1) / 2;
    if (packet.referenceWidth < 1 || packet.referenceHeight < 1) return std::nullopt;
    if (bytes.size() - kSubtitleHeaderSize < bitmapSize) return std::nullopt;
    packet.bitmap = bytes.subspan(kSubtitleHeaderSize, bitmapSize);
    return packet;
}

size_t overlayPictureSize(SubtitleFormat format, int stride, int height) {
    if (stride <= 0 || height <= 0) return 0;
    // At most 4 x (2^31 + 3) bytes a row and 2^31 rows: in 64 bits the product cannot overflow.
    const uint64_t rowBytes = bytesPerRow(format, stride);
    uint64_t size = rowBytes * static_cast<uint64_t>(height);
    // Two chroma planes are added: 720 x 480 gives 345600 + 2 x 360 x 240 = 518400 bytes.
    if (format == SubtitleFormat::YV12) size += 2 * uint64_t{static_cast<unsigned>(stride / 2)} * (height / 2);
    return size <= std::numeric_limits<size_t>::max() ? static_cast<size_t>(size) : 0;
}

void renderSubtitleBitmap(const SubtitlePacket& packet, const OverlayTarget& target, SubtitleFormat format) {
    const int width = std::min(target.width, target.stride);
    if (packet.width == 0 || packet.height == 0 || width <= 0 || target.height <= 0) return;
    if (packet.referenceWidth < 1 || packet.referenceHeight < 1) return;
    const size_t needed = overlayPictureSize(format, target.stride, target.height);
    if (needed == 0 || needed > target.size ||
        packet.bitmap.size() < (size_t{1} * packet.width * packet.height + 1) / 2)
        return;

    Palette palette{{}, packet.red, packet.green, packet.blue};
    for (int i = 0; i < 4; ++i) palette.yuv[i] = rgbToYuv(packet.red[i], packet.green[i], packet.blue[i]);

    // The scale uses the full target width, not the one clipped to the stride, so clipping cuts
    // the subtitle without squeezing it. For a 640-wide reference and a 320-wide target, left 100
    // and width 200 cover columns 50 to 149.
    const float sx = static_cast<float>(static_cast<double>(target.width) / packet.referenceWidth);
    const float sy = static_cast<float>(static_cast<double>(target.height) / packet.referenceHeight);
    const int x0 = scaledEdge(packet.left, sx, width), x1 = scaledEdge(packet.left + packet.width, sx, width);
    const int y0 = scaledEdge(packet.top, sy, target.height);
    const int y1 = scaledEdge(packet.top + packet.height, sy, target.height);
    const float stepX = 1 / sx, stepY = 1 / sy;

    // Sampling can start at source row 0 because `top` is read as unsigned, so no rows are cut off
    // above the picture. The steps add up in float and may drift past the end, hence the clamp to
    // the last row; columns work the same way.
    float sourceRow = 0;
    for (int y = y0; y < y1; ++y, sourceRow += stepY) {
        const int row = std::min(static_cast<int>(sourceRow), packet.height - 1);
        // The top row is stored last: with height 10, row 0 starts at 9 x width.
        const size_t rowStart = static_cast<size_t>(packet.height - 1 - row) * packet.width;
        const int outputRow = target.topDown ? y : target.height - 1 - y;
        float sourceColumn = 0;
        for (int x = x0; x < x1; ++x, sourceColumn += stepX) {
            const size_t n = rowStart + std::min(static_cast<int>(sourceColumn), packet.width - 1);
            // Pixel n = 7 is in byte 3, and being odd takes the low nibble.
            const uint8_t pair = packet.bitmap[n / 2];
            const int index = n % 2 ? pair & 0x0F : pair >> 4;
            // The palette has four entries; the other twelve indices are left clear as 0 is.
            if (index != 0 && index < 4) drawPixel(target, format, palette, index, x, outputRow);
        }
    }
}

// These wrappers fix the format so that each fits the SubtitleBlitter signature and can be kept as
// a plain function pointer.
void blitSubtitleYV12(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::YV12);
}
void blitSubtitleUYVY(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::UYVY);
}
void blitSubtitleYUY2(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::YUY2);
}
void blitSubtitleRGB32(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::RGB32);
}
void blitSubtitleRGB24(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::RGB24);
}
void blitSubtitleRGB555(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::RGB555);
}
void blitSubtitleRGB565(const SubtitlePacket& p, const OverlayTarget& t) {
    renderSubtitleBitmap(p, t, SubtitleFormat::RGB565);
}

}  // namespace qumo::filter
