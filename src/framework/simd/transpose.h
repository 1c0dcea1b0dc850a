// Transposition of a square of 16-bit lanes: 4 by 4 in 64-bit vectors, 8 by 8 in 128-bit ones.
#pragma once

namespace qumo::simd {
namespace {

// Zipping row i with row i + n/2 rotates the bits of (row, lane) by one place; log2(n) such rounds exchange the two.
template <class Vec>
[[gnu::always_inline]] inline void transpose16(Vec* rows) {
    constexpr int kSize = Vec::kBytes / 2;
#pragma GCC unroll 3
    for (int rotated = 1; rotated < kSize; rotated *= 2) {
        Vec zipped[kSize];
#pragma GCC unroll 4
        for (int i = 0; i < kSize / 2; ++i) {
            zipped[2 * i] = zipLow16(rows[i], rows[i + kSize / 2]);
            zipped[2 * i + 1] = zipHigh16(rows[i], rows[i + kSize / 2]);
        }
#pragma GCC unroll 8
        for (int i = 0; i < kSize; ++i) rows[i] = zipped[i];
    }
}

}  // namespace
}  // namespace qumo::simd
