// The MPEG-4 inverse DCT over a vector type. idct.cpp has the same steps on plain numbers.
#pragma once

#include "framework/dct/idct_constants.h"
#include "framework/simd/lanes.h"

namespace qumo::simd {
namespace {

// A block as vertical strips, each one vector wide.
template <class Vec>
struct Strips {
    static constexpr int kWidth = Vec::kBytes / 2;
    static constexpr int kCount = 8 / kWidth;
    Vec rows[kCount][8];
};

// `pairs[k]` holds inputs k and k + 4 in every 32-bit lane. Gives outputs n and 7 - n for a vector of n from `first`.
template <class Vec>
[[gnu::always_inline]] inline void weighRow(const Vec (&pairs)[4], const idct::RowPass& pass, int first, Vec& front,
                                            Vec& back) {
    const auto term = [&](int k) { return mulAddPairs(pairs[k], Vec::load(pass.weights[k][first])); };
    const Vec even = add32(add32(term(0), term(2)), Vec::splat32(pass.rounding));
    const Vec odd = add32(term(1), term(3));
    front = shiftRightS32(add32(even, odd), idct::kRowShift);
    back = shiftRightS32(sub32(even, odd), idct::kRowShift);
}

template <class Vec>
[[gnu::always_inline]] inline void transformRow(const int16_t* block, int row, Strips<Vec>& out) {
    const idct::RowPass& pass = idct::kRowPasses[row];
    const Vec left = Vec::load(block + 8 * row, 8);
    const Vec right = Vec::load(block + 8 * row + 4, 8);
    const Vec low = zipLow16(left, right);
    if constexpr (Vec::kBytes == 16) {
        const Vec pairs[4] = {shuffle32<0, 0, 0, 0>(low), shuffle32<1, 1, 1, 1>(low), shuffle32<2, 2, 2, 2>(low),
                              shuffle32<3, 3, 3, 3>(low)};
        Vec front, back;
        weighRow(pairs, pass, 0, front, back);
        out.rows[0][row] = packS16(front, shuffle32<3, 2, 1, 0>(back));
    } else {
        const Vec high = zipHigh16(left, right);
        const Vec pairs[4] = {zipLow32(low, low), zipHigh32(low, low), zipLow32(high, high), zipHigh32(high, high)};
        Vec y01, y76, y23, y54;
        weighRow(pairs, pass, 0, y01, y76);
        weighRow(pairs, pass, 2, y23, y54);
        const Vec y5476 = packS16(y54, y76);
        out.rows[0][row] = packS16(y01, y23);
        out.rows[1][row] = shiftLeft32(y5476, 16) | shiftRightU32(y5476, 16);
    }
}

// The sum x3 + x5 + mulHigh(x5, tan3 - 1) saturates differently by the order of its terms.
enum class SumOrder { X3First, X5First };

template <SumOrder Order, class Vec>
[[gnu::always_inline]] inline void transformColumns(Vec (&x)[8]) {
    const auto mulHigh = [](Vec a, int factor) { return mulHighS16(a, Vec::splat16(factor)); };
    const auto add = [](Vec a, Vec b) { return addSatS16(a, b); };
    const auto sub = [](Vec a, Vec b) { return subSatS16(a, b); };

    const Vec scaled5 = mulHigh(x[5], idct::kTan3MinusOne);
    const Vec tm35 = sub(add(mulHigh(x[3], idct::kTan3MinusOne), x[3]), x[5]);
    const Vec tp35 = Order == SumOrder::X3First ? add(add(scaled5, x[3]), x[5]) : add(add(scaled5, x[5]), x[3]);
    const Vec tp17 = add(mulHigh(x[7], idct::kTan1), x[1]);
    const Vec tm17 = sub(mulHigh(x[1], idct::kTan1), x[7]);
    const Vec t1 = sub(tp17, tp35);
    const Vec t2 = add(tm17, tm35);
    const Vec halfOdd1 = mulHigh(add(t1, t2), idct::kHalfCos4);
    const Vec halfOdd2 = mulHigh(sub(t1, t2), idct::kHalfCos4);
    const Vec odd[4] = {add(tp17, tp35), add(halfOdd1, halfOdd1), add(halfOdd2, halfOdd2), sub(tm17, tm35)};

    const Vec tm26 = sub(mulHigh(x[2], idct::kTan2), x[6]);
    const Vec tp26 = add(mulHigh(x[6], idct::kTan2), x[2]);
    const Vec tp04 = add(x[0], x[4]);
    const Vec tm04 = sub(x[0], x[4]);
    const Vec even[4] = {add(tp04, tp26), add(tm04, tm26), sub(tm04, tm26), sub(tp04, tp26)};

    for (int n = 0; n < 4; ++n) {
        x[n] = shiftRightS16(add(even[n], odd[n]), idct::kColumnShift);
        x[7 - n] = shiftRightS16(sub(even[n], odd[n]), idct::kColumnShift);
    }
}

// How many rows from the top hold all coefficients that are not 0: 1, 2, 4 or 8. In most blocks of a predicted
// picture it is fewer than 8.
template <class Vec>
[[gnu::always_inline]] inline int rowsInUse(const int16_t* block) {
    const auto zero = [block](int from, int to) {
        Vec any = Vec::load(block + 8 * from);
        for (int row = from + 1; row < to; ++row) any = any | Vec::load(block + 8 * row);
        return topBits8(equal8(any, Vec::zero())) == (1 << Vec::kBytes) - 1;
    };
    if (!zero(4, 8)) return 8;
    if (!zero(2, 4)) return 4;
    return zero(1, 2) ? 1 : 2;
}

// The transform of a block whose rows from `Rows` on are 0, and so come out as their rounding alone. One strip.
template <int Rows, class Vec, SumOrder Order, class Put>
[[gnu::always_inline]] inline void transformUpperRows(const int16_t* block, Put put) {
    Strips<Vec> strips;
#pragma GCC unroll 8
    for (int row = 0; row < Rows; ++row) transformRow(block, row, strips);
    for (int row = Rows; row < 8; ++row)
        strips.rows[0][row] = Vec::splat16(idct::kRowPasses[row].rounding >> idct::kRowShift);
    transformColumns<Order>(strips.rows[0]);
    for (int y = 0; y < 8; ++y) put(0, y, strips.rows[0][y]);
}

// Hands each vector of the result to `put(x, y, samples)`, after all of the block has been read.
template <class Vec, SumOrder Order, class Put>
[[gnu::always_inline]] inline void inverseTransform(const int16_t* block, Put put) {
    if constexpr (Vec::kBytes == 16) {
        switch (rowsInUse<Vec>(block)) {
            case 1: return transformUpperRows<1, Vec, Order>(block, put);
            case 2: return transformUpperRows<2, Vec, Order>(block, put);
            case 4: return transformUpperRows<4, Vec, Order>(block, put);
            default: return transformUpperRows<8, Vec, Order>(block, put);
        }
    } else {
        Strips<Vec> strips;
#pragma GCC unroll 8
        for (int row = 0; row < 8; ++row) transformRow(block, row, strips);
        for (int strip = 0; strip < strips.kCount; ++strip) {
            transformColumns<Order>(strips.rows[strip]);
            for (int y = 0; y < 8; ++y) put(strip * strips.kWidth, y, strips.rows[strip][y]);
        }
    }
}

template <class Vec, SumOrder Order>
void idct8x8(int16_t* block) {
    inverseTransform<Vec, Order>(block, [=](int x, int y, Vec samples) { samples.store(block + 8 * y + x); });
}

template <class Vec>
void idctPut8x8(const int16_t* block, uint8_t* dst, int stride) {
    inverseTransform<Vec, SumOrder::X3First>(
        block, [=](int x, int y, Vec samples) { storeNarrowed(dst + y * stride + x, samples); });
}

}  // namespace
}  // namespace qumo::simd
