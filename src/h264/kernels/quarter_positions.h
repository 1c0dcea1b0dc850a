// Which samples make up each of the sixteen luma positions (clause 8.4.2.2.1), for kernels of every level.
#pragma once

#include <cstdint>

#include "h264/kernels/interpolation.h"

namespace qumo::h264 {
namespace {

// Says that a filter's samples go into the block as they are. A pointer in its place gives samples, at the same
// stride, to average them with; that may be the block itself.
struct Alone {};

// Filters has `copy` and the three half-sample filters `horizontal`, `vertical` and `centre`. A quarter position is
// the average of the two nearest whole or half positions.
template <class Filters>
void avcLumaInterpolate(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    constexpr int kHalf = 2;
    const auto [x, y] = fraction;
    if (x == 0 && y == 0) return Filters::copy(block, source, stride, height);

    const uint8_t* nearestColumn = x > kHalf ? source + 1 : source;
    const uint8_t* nearestRow = y > kHalf ? source + stride : source;
    const uint8_t* firstResult = block;
    if (y == 0) {
        if (x == kHalf) return Filters::horizontal(block, source, stride, height, Alone{});
        Filters::horizontal(block, source, stride, height, nearestColumn);
    } else if (x == 0) {
        if (y == kHalf) return Filters::vertical(block, source, stride, height, Alone{});
        Filters::vertical(block, source, stride, height, nearestRow);
    } else if (x == kHalf || y == kHalf) {
        Filters::centre(block, source, stride, height);
        if (y != kHalf) Filters::horizontal(block, nearestRow, stride, height, firstResult);
        if (x != kHalf) Filters::vertical(block, nearestColumn, stride, height, firstResult);
    } else {
        Filters::horizontal(block, nearestRow, stride, height, Alone{});
        Filters::vertical(block, nearestColumn, stride, height, firstResult);
    }
}

}  // namespace
}  // namespace qumo::h264
