// Deringing by a block's own range, for every vector type with the MMX extensions.
//
// A sample moves towards those of its 24 neighbours that lie within a threshold of it, by weight / 256 of the sum of
// the differences.
#pragma once

#include <cstddef>

#include "framework/simd/lanes.h"
#include "postproc/dering.h"

namespace qumo::postproc {
namespace {

using namespace simd;

// A 64-bit vector holds a row of a block. A 128-bit one holds it and the row four further down, so that the vector of
// the next row is the lower neighbour of both.
template <class Vec>
struct BlockRows {
    static constexpr int kCount = 64 / Vec::kBytes;

    static Vec load(const uint8_t* row, ptrdiff_t stride) {
        if constexpr (Vec::kBytes == 16) {
            return zipLow64(Vec::load(row, 8), Vec::load(row + kCount * stride, 8));
        } else {
            return Vec::load(row);
        }
    }
    static void store(Vec samples, uint8_t* row, ptrdiff_t stride) {
        samples.store(row, 8);
        if constexpr (Vec::kBytes == 16) zipHigh64(samples, samples).store(row + kCount * stride, 8);
    }
};

template <class Vec>
int largestByte(Vec a) {
    if constexpr (Vec::kBytes == 16) a = maxU8(a, zipHigh64(a, a));
    for (int bits = 32; bits >= 8; bits /= 2) a = maxU8(a, shiftRightU64(a, bits));
    return a.toInt() & 0xFF;
}

template <class Vec>
int blockRange(const uint8_t* block, ptrdiff_t stride) {
    Vec low = BlockRows<Vec>::load(block, stride);
    Vec high = low;
    for (int y = 1; y < BlockRows<Vec>::kCount; ++y) {
        const Vec row = BlockRows<Vec>::load(block + y * stride, stride);
        low = minU8(low, row);
        high = maxU8(high, row);
    }
    return largestByte(high) - (UINT8_MAX - largestByte(low ^ Vec::splat8(0xFF)));
}

inline constexpr int kWindow = 5;
inline constexpr int kNeighbours = kWindow * kWindow - 1;

// The differences are summed in signed bytes, Batch at a time, so Batch x threshold must not exceed 127.
template <int Batch, class Vec>
[[gnu::always_inline]] inline Vec smoothRow(const Vec (*window)[kWindow], Vec weight, Vec threshold) {
    const Vec centre = window[kWindow / 2][kWindow / 2];
    const Vec signBit = Vec::splat8(0x80);
    // Less `origin`, the samples within the threshold are the signed bytes from -128 up to `limit`.
    const Vec origin = subSatU8(centre, threshold) ^ signBit;
    const Vec limit = sub8(addSatU8(centre, threshold), origin);

    Vec evenSum = Vec::zero();
    Vec oddSum = Vec::zero();
    Vec batch = Vec::zero();
#pragma GCC unroll 24
    for (int i = 0; i < kNeighbours; ++i) {
        const int place = i < kNeighbours / 2 ? i : i + 1;
        const Vec neighbour = window[place / kWindow][place % kWindow];
        batch = add8(batch, andNot(sub8(neighbour, centre), greaterS8(sub8(neighbour, origin), limit)));
        if ((i + 1) % Batch != 0) continue;
        evenSum = add16(evenSum, shiftRightS16(shiftLeft16(batch, 8), 8));
        oddSum = add16(oddSum, shiftRightS16(batch, 8));
        batch = Vec::zero();
    }

    // The step of each sample is the high byte of its scaled sum, and never carries it out of 0 to 255.
    const auto scaled = [&](Vec sum) { return add16(mulLow16(sum, weight), Vec::splat16(128)); };
    return add8(centre, shiftRightU16(scaled(evenSum), 8) | andNot(scaled(oddSum), Vec::splat16(0xFF)));
}

template <int Batch, class Vec>
void deringSmooth8x8(uint8_t* block, ptrdiff_t stride, int weight, int threshold) {
    using Rows = BlockRows<Vec>;
    Vec shifted[Rows::kCount + kWindow - 1][kWindow];
    for (int y = 0; y < Rows::kCount + kWindow - 1; ++y) {
        for (int x = 0; x < kWindow; ++x) {
            shifted[y][x] = Rows::load(block + (y - kWindow / 2) * stride + (x - kWindow / 2), stride);
        }
    }
#pragma GCC unroll 1
    for (int y = 0; y < Rows::kCount; ++y) {
        const Vec row = smoothRow<Batch>(shifted + y, Vec::splat16(weight), Vec::splat8(threshold));
        Rows::store(row, block + y * stride, stride);
    }
}

template <class Vec>
void deringBlock8x8(const DeringBlock& block) {
    constexpr int kLeastRange = 16;
    constexpr int kMaxWeight = 10;
    constexpr int kLargeBatch = 8;
    constexpr int kSmallBatch = 2;  // the threshold is at most (255 + 2) / 5

    const int range = blockRange<Vec>(block.samples, block.stride);
    if (range >= kLeastRange) {
        const auto lesser = [](int a, int b) { return a < b ? a : b; };
        const int threshold = lesser((range + 2) / 5, 3 * block.qp);
        const int weight = lesser((block.qp + 2) / 4 + (block.qp & 1) + 3, kMaxWeight);
        if (kLargeBatch * threshold <= INT8_MAX) {
            deringSmooth8x8<kLargeBatch, Vec>(block.samples, block.stride, weight, threshold);
        } else {
            deringSmooth8x8<kSmallBatch, Vec>(block.samples, block.stride, weight, threshold);
        }
    }
    Vec::leave();
}

}  // namespace
}  // namespace qumo::postproc
