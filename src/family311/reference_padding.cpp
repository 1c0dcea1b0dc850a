#include "family311/reference_padding.h"

#include <algorithm>
#include <cstring>

namespace qumo::family311 {
namespace {

constexpr int kHalfSamplesShift = 5;  // 32 half samples to a macroblock

// Fills the block of Size by Size samples at (x, y), counted in blocks, with the nearest samples of the picture.
template <int Size>
void padBlock(uint8_t* origin, int stride, const mpeg4::Geometry& geometry, int x, int y) {
    const int sourceX = std::clamp(Size * x, 0, Size * geometry.mbWidth - 1);
    for (int row = Size * y; row < Size * (y + 1); ++row) {
        const uint8_t* source = origin + (std::clamp(row, 0, Size * geometry.mbHeight - 1) * stride + sourceX);
        uint8_t* target = origin + (row * stride + Size * x);
        if (sourceX == Size * x) {
            std::memcpy(target, source, Size);
        } else {
            std::memset(target, *source, Size);
        }
    }
}

// Null for a macroblock of the picture itself.
PaddedFlags::Side* sideOf(PaddedFlags& flags, const mpeg4::Geometry& geometry, int x, int y) {
    if (y < 0) return &flags.top;
    if (y == geometry.mbHeight) return &flags.bottom;
    if (x < 0) return &flags.left;
    return x == geometry.mbWidth ? &flags.right : nullptr;
}

void padMacroblock(const mpeg4::Planes& reference, const mpeg4::Geometry& geometry, PaddedFlags& flags, int x, int y) {
    PaddedFlags::Side* side = sideOf(flags, geometry, x, y);
    const int index = 1 + (side == &flags.left || side == &flags.right ? y : x);
    if (side == nullptr || (*side)[index]) return;
    (*side)[index] = true;
    padBlock<mpeg4::kLumaBorder>(reference[0], geometry.lumaStride, geometry, x, y);
    padBlock<mpeg4::kChromaBorder>(reference[1], geometry.chromaStride, geometry, x, y);
    padBlock<mpeg4::kChromaBorder>(reference[2], geometry.chromaStride, geometry, x, y);
}

}  // namespace

void padReferenceOnDemand(const mpeg4::Planes& reference, const mpeg4::Geometry& geometry, PaddedFlags& paddedFlags,
                          int px, int py) {
    // A prediction reads the macroblock that it starts in and, unless it lies on their grid, the next. So does its
    // chroma, whose vector is never rounded to a whole sample.
    const auto span = [](int position, int count) {
        return std::pair(std::clamp(position >> kHalfSamplesShift, -1, count),
                         std::clamp(-(-position >> kHalfSamplesShift), -1, count));
    };
    const auto [left, right] = span(px, geometry.mbWidth);
    const auto [top, bottom] = span(py, geometry.mbHeight);
    if (left >= 0 && top >= 0 && right < geometry.mbWidth && bottom < geometry.mbHeight) return;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) padMacroblock(reference, geometry, paddedFlags, x, y);
    }
}

}  // namespace qumo::family311
