// The Chen-Wang inverse DCT over a vector type. Beside the portable kernel it adds the two coefficients of each
// rotation in 16 bits, cuts to kDiagonalBits in both passes, and saturates the outputs of a pass.
#pragma once

#include "framework/dct/idct_constants.h"
#include "framework/simd/lanes.h"
#include "framework/simd/transpose.h"

namespace qumo::simd {
namespace {

// value / sqrt(2) in 32-bit lanes, for which there is no multiplication.
template <class Vec>
Vec scaleDiagonal(Vec value) {
    static_assert(idct::kInverseSqrt2 == 5 * (32 + 4) + 1);
    constexpr int kCutBits = 32 - idct::kDiagonalBits;
    const Vec once = shiftRightS32(shiftLeft32(value, kCutBits), kCutBits);
    const Vec fivefold = add32(shiftLeft32(once, 2), once);
    const Vec product = add32(add32(shiftLeft32(fivefold, 5), shiftLeft32(fivefold, 2)), once);
    return shiftRightS32(add32(product, Vec::splat32(128)), 8);
}

// One pass on the half of the lanes that `zip` selects, into 32-bit lanes.
template <const idct::ChenWangPass& Pass, class Vec, class Zip>
[[gnu::always_inline]] inline void chenWangHalf(const Vec (&c)[8], Zip zip, Vec (&out)[8]) {
    using namespace idct;
    const auto weigh = [&](Vec a, int aFactor, Vec b, int bFactor) {
        return mulAddPairs(zip(a, b), splatPair16<Vec>(aFactor, bFactor));
    };
    // wa * c[a] + wb * c[b], by way of the sum of the two.
    const auto rotate = [&](int a, int wa, int b, int wb) {
        const Vec product = weigh(add16(c[a], c[b]), wa, c[b], wb - wa);
        if (Pass.rotationShift == 0) return product;
        return shiftRightS32(add32(product, Vec::splat32(1 << Pass.rotationShift >> 1)), Pass.rotationShift);
    };

    const Vec p17 = rotate(7, kW7, 1, kW1);
    const Vec m17 = rotate(1, kW7, 7, -kW1);
    const Vec p35 = rotate(3, kW3, 5, kW5);
    const Vec m35 = rotate(5, kW3, 3, -kW5);
    const Vec t1 = sub32(p17, p35);
    const Vec t2 = sub32(m17, m35);
    const Vec odd[4] = {add32(p17, p35), scaleDiagonal(add32(t1, t2)), scaleDiagonal(sub32(t1, t2)), add32(m17, m35)};

    constexpr int kUnit = 1 << Pass.inputShift;
    const Vec rounding = Vec::splat32(1 << (Pass.outputShift - 1));
    const Vec p26 = rotate(6, kW6, 2, kW2);
    const Vec m26 = rotate(2, kW6, 6, -kW2);
    const Vec p04 = add32(weigh(c[0], kUnit, c[4], kUnit), rounding);
    const Vec m04 = add32(weigh(c[0], kUnit, c[4], -kUnit), rounding);
    const Vec even[4] = {add32(p04, p26), add32(m04, m26), sub32(m04, m26), sub32(p04, p26)};

    for (int n = 0; n < 4; ++n) {
        out[n] = shiftRightS32(add32(even[n], odd[n]), Pass.outputShift);
        out[7 - n] = shiftRightS32(sub32(even[n], odd[n]), Pass.outputShift);
    }
}

template <const idct::ChenWangPass& Pass, class Vec>
[[gnu::always_inline]] inline void chenWangColumns(Vec (&rows)[8]) {
    const auto lowLanes = [](Vec a, Vec b) { return zipLow16(a, b); };
    const auto highLanes = [](Vec a, Vec b) { return zipHigh16(a, b); };
    Vec low[8], high[8];
    chenWangHalf<Pass>(rows, lowLanes, low);
    chenWangHalf<Pass>(rows, highLanes, high);
    for (int y = 0; y < 8; ++y) rows[y] = packS16(low[y], high[y]);
}

template <class Vec>
void idctChenWang8x8(int16_t* block) {
    constexpr int kWidth = Vec::kBytes / 2;
    Vec transposed[8 / kWidth][8];
    for (int x = 0; x < 8; x += kWidth) {
        Vec rows[8];
        for (int y = 0; y < 8; ++y) rows[y] = Vec::load(block + 8 * y + x);
        chenWangColumns<idct::kFirstPass>(rows);
        for (int y = 0; y < 8; y += kWidth) {
            transpose16(rows + y);
            for (int i = 0; i < kWidth; ++i) transposed[y / kWidth][x + i] = rows[y + i];
        }
    }
    for (int x = 0; x < 8; x += kWidth) {
        Vec(&rows)[8] = transposed[x / kWidth];
        chenWangColumns<idct::kSecondPass>(rows);
        for (int y = 0; y < 8; ++y) rows[y].store(block + 8 * y + x);
    }
}

}  // namespace
}  // namespace qumo::simd
