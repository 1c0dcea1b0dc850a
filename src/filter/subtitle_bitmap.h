// Timed bitmap subtitles: the packet that one subtitle sample carries, and its drawing into a decoded picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qumo::filter {

// The bytes of one subtitle sample, little-endian.
struct SubtitlePacket {
    int64_t start = 0;  // the display interval, in units of 100 us
    int64_t end = 0;
    int width = 0;  // of the bitmap
    int height = 0;
    int left = 0;  // in the reference frame
    int top = 0;
    uint8_t red[4]{}, green[4]{}, blue[4]{};
    int32_t referenceWidth = 0;  // the frame that the subtitle was made for
    int32_t referenceHeight = 0;
    // One 4-bit palette index a pixel, the even pixel in the high nibble, the bottom row first. Index 0 is clear.
    std::span<const uint8_t> bitmap;
};

inline constexpr size_t kSubtitleHeaderSize = 59;

// Nothing when the bytes are shorter than the header or the bitmap, or the reference size is below 1: such a packet
// is never drawn.
std::optional<SubtitlePacket> parseSubtitlePacket(std::span<const uint8_t> bytes);

// "[%d:%d:%d.%d-%d:%d:%d.%d]" read as the C library reads it: the fields after the first mismatch stay 0.
void parseDisplayInterval(std::span<const char> text, int64_t& start, int64_t& end);

enum class SubtitleFormat { YV12 = 1, UYVY = 2, YUY2 = 3, RGB32 = 4, RGB24 = 5, RGB555 = 6, RGB565 = 7 };

// A decoded picture in the caller's buffer.
struct OverlayTarget {
    uint8_t* buffer;
    size_t size;  // nothing is drawn into a buffer smaller than the picture
    int width;    // the visible width, at most the stride
    int height;
    int stride;    // in pixels; rows of 24-bit pixels are padded to four bytes
    bool topDown;  // the YUV formats always are
};

// The bytes of a picture of that format, or 0 when they cannot be counted in a size_t.
size_t overlayPictureSize(SubtitleFormat format, int stride, int height);

// Scales the bitmap by (target width / reference width, target height / reference height) and draws its opaque
// pixels. What falls outside the picture is clipped.
void renderSubtitleBitmap(const SubtitlePacket& packet, const OverlayTarget& target, SubtitleFormat format);

using SubtitleBlitter = void(const SubtitlePacket& packet, const OverlayTarget& target);
SubtitleBlitter blitSubtitleYV12, blitSubtitleUYVY, blitSubtitleYUY2, blitSubtitleRGB32, blitSubtitleRGB24,
    blitSubtitleRGB555, blitSubtitleRGB565;

struct YuvColor {
    uint8_t y, u, v;
};

// ITU-R BT.601 in studio range, with 16-bit fixed-point weights.
YuvColor rgbToYuv(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace qumo::filter
