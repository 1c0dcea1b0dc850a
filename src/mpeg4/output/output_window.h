// The part of the picture that reaches the caller's buffer, and where it lies there.
#pragma once

#include <algorithm>
#include <cstddef>

#include "mpeg4/core/decoder_state.h"

namespace qumo::mpeg4 {

// The frame, cut to the size that the caller declared and to the stride. Nothing is written outside it.
struct OutputWindow {
    explicit OutputWindow(const DecoderState& state)
        : width(std::min(state.geometry.frameWidth, state.output.declaredWidth)),
          height(std::min(state.geometry.frameHeight, state.output.declaredHeight)),
          stride(state.output.outputStride > 0 ? state.output.outputStride : width),
          bytesPerPixel(std::max(state.output.outputBytesPerPixel, 1)),
          buffer(state.output.outputBuffer) {
        width = std::min(width, stride);
    }

    // Rows count as they lie in memory. Of a planar picture, this is the luma.
    uint8_t* pixel(int x, int row) const {
        return buffer + ptrdiff_t{row} * packedRowPitch(stride, bytesPerPixel) + x * bytesPerPixel;
    }

    int width;
    int height;
    int stride;  // in pixels
    int bytesPerPixel;
    uint8_t* buffer;
};

}  // namespace qumo::mpeg4
