/*
 * Draws a bar over the output picture whose length shows the postprocessing level. Both entry
 * points share drawBar and differ in scale and paint: the indicator sets only each pixel's first
 * byte, while the debug bar suits its paint to the output format.
 */
#include "mpeg4/output/level_indicator.h"

#include <algorithm>
#include <cstring>

#include "mpeg4/output/output_window.h"

namespace qumo::mpeg4 {
namespace {

constexpr int kBarHeight = 8;
constexpr int kIndicatorPixelsPerLevel = 3;
constexpr int kDebugBarPixelsPerLevel = 5;

// `count` bytes to store, `offset` bytes into a pixel.
struct Paint {
    int offset;
    int count;
    uint8_t bytes[4];
};

constexpr Paint kFullFirstByte = {0, 1, {0xFF}};
constexpr Paint kFullSecondByte = {1, 1, {0xFF}};
// Little-endian 0x03E0, the five green bits of 5-5-5; the next is 0x07E0, the six of 5-6-5.
constexpr Paint kGreen555 = {0, 2, {0xE0, 0x03}};
constexpr Paint kGreen565 = {0, 2, {0xE0, 0x07}};

Paint debugBarPaint(const OutputState& output) {
    switch (output.compression) {
        case OUTPUT_RGB:
        case OUTPUT_ARGB:
        case OUTPUT_ABGR:
            // The bytes read the same with red and blue swapped. Three-byte pixels leave out the
            // last 0xFF; the count must not exceed the four bytes held.
            return output.outputBytesPerPixel == 2 ? kGreen555
                                                   : Paint{0, output.outputBytesPerPixel, {0, 0xFF, 0, 0xFF}};
        case OUTPUT_BITFIELDS: return kGreen565;
        case OUTPUT_UYVY: return kFullSecondByte;
        default: return kFullFirstByte;
    }
}

void drawBar(const DecoderState& state, int pixelsPerLevel, const Paint& paint) {
    const OutputWindow window(state);
    // Clipped to the window. Level 4 gives 12 pixels at 3 per level, or 20 at 5; level 0 draws
    // nothing.
    const int length = std::min(pixelsPerLevel * state.output.postprocLevel, window.width);
    for (int row = 0; row < std::min(kBarHeight, window.height); ++row) {
        for (int x = 0; x < length; ++x) std::memcpy(window.pixel(x, row) + paint.offset, paint.bytes, paint.count);
    }
}

}  // namespace

void drawPostprocIndicator(const DecoderState& state) { drawBar(state, kIndicatorPixelsPerLevel, kFullFirstByte); }

void drawDebugBar(const DecoderState& state) { drawBar(state, kDebugBarPixelsPerLevel, debugBarPaint(state.output)); }

}  // namespace qumo::mpeg4
