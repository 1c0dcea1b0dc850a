// The half-sample kernels over any vector type. They work on bytes throughout and never widen.
#pragma once

#include <cstdint>

#include "framework/simd/lanes.h"

namespace qumo::mpeg4 {
namespace {

// How many samples of a row one vector takes.
template <class Vec, int Width>
inline constexpr int kRowStep = Width < Vec::kBytes ? Width : Vec::kBytes;

// (a + b + 1 - Rounding) >> 1.
template <int Rounding, class Vec>
Vec averageRounded(Vec a, Vec b) {
    if constexpr (Rounding == 0) return averageU8(a, b);
    return sub8(averageU8(a, b), (a ^ b) & Vec::splat8(1));
}

template <class Vec, int Width, int Height>
void copyBlock(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    constexpr int kStep = kRowStep<Vec, Width>;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; x += kStep)
            Vec::load(src + y * srcStride + x, kStep).store(dst + y * dstStride + x, kStep);
    }
}

template <class Vec, int Width, int Rounding>
void averageRows(const uint8_t* a, int aStride, const uint8_t* b, int bStride, uint8_t* dst, int dstStride, int rows) {
    constexpr int kStep = kRowStep<Vec, Width>;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < Width; x += kStep) {
            const Vec mean =
                averageRounded<Rounding>(Vec::load(a + y * aStride + x, kStep), Vec::load(b + y * bStride + x, kStep));
            mean.store(dst + y * dstStride + x, kStep);
        }
    }
}

template <class Vec, int Width, int Height, int Rounding>
void interpolateH(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    averageRows<Vec, Width, Rounding>(src, srcStride, src + 1, srcStride, dst, dstStride, Height);
}

template <class Vec, int Width, int Height, int Rounding>
void interpolateV(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    constexpr int kStep = kRowStep<Vec, Width>;
    for (int x = 0; x < Width; x += kStep) {
        Vec above = Vec::load(src + x, kStep);
        for (int y = 0; y < Height; ++y) {
            const Vec below = Vec::load(src + (y + 1) * srcStride + x, kStep);
            averageRounded<Rounding>(above, below).store(dst + y * dstStride + x, kStep);
            above = below;
        }
    }
}

// The sum of two samples as twice `mean`, less the lowest bit of `odd`.
template <class Vec>
struct PairSum {
    Vec mean, odd;
};

// (a + b + c + d + 2 - Rounding) >> 2. The mean of the two means has been rounded up as many as three times, and
// is one too high where those roundings together reach over the next multiple of four.
template <int Rounding, class Vec>
Vec averageOfPairs(PairSum<Vec> upper, PairSum<Vec> lower) {
    const Vec oddMeans = upper.mean ^ lower.mean;
    const Vec excess = Rounding == 0 ? oddMeans & (upper.odd | lower.odd) : oddMeans | (upper.odd & lower.odd);
    return sub8(averageU8(upper.mean, lower.mean), excess & Vec::splat8(1));
}

template <class Vec, int Width, int Height, int Rounding>
void interpolateHV(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    constexpr int kStep = kRowStep<Vec, Width>;
    const auto pairsAt = [](const uint8_t* row) {
        const Vec left = Vec::load(row, kStep);
        const Vec right = Vec::load(row + 1, kStep);
        return PairSum<Vec>{averageU8(left, right), left ^ right};
    };
    for (int x = 0; x < Width; x += kStep) {
        PairSum<Vec> upper = pairsAt(src + x);
        for (int y = 0; y < Height; ++y) {
            const PairSum<Vec> lower = pairsAt(src + (y + 1) * srcStride + x);
            averageOfPairs<Rounding>(upper, lower).store(dst + y * dstStride + x, kStep);
            upper = lower;
        }
    }
}

}  // namespace
}  // namespace qumo::mpeg4
