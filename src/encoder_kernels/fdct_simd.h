// The SIMD family of fdct.h. Its letters are those of the portable kernel.
#pragma once

#include "encoder_kernels/fdct.h"
#include "encoder_kernels/vector_block.h"

namespace qumo::encoder::fdct {
namespace {

// In the row pass, each 64 bits of a vector belong to one row.

struct Weights {
    int16_t w0, w1, w2, w3;
};

// The dot products of four values with `first` and with `second`, as two 32-bit lanes.
template <class Vec>
[[gnu::always_inline]] inline Vec dotProducts(Vec values, Weights first, Weights second, int shift) {
    const auto repeated = [](int16_t a, int16_t b, int16_t c, int16_t d) {
        const int16_t lanes[] = {a, b, c, d, a, b, c, d};
        return Vec::load(lanes);
    };
    const Vec straight = mulAddPairs(values, repeated(first.w0, first.w1, second.w2, second.w3));
    const Vec crossed = mulAddPairs(shuffle16<2, 3, 0, 1>(values), repeated(first.w2, first.w3, second.w0, second.w1));
    return shiftRightS32(add32(straight, crossed), shift);
}

// The low words of the 32-bit lanes, in turn.
template <class Vec>
Vec interleave(Vec even, Vec odd) {
    return (even & Vec::splat32(UINT16_MAX)) | shiftLeft32(odd, 16);
}

// From the left and right halves of rows to the same of their transforms.
template <class Vec>
[[gnu::always_inline]] inline void transformRowHalves(Vec& left, Vec& right) {
    constexpr int kOddShift = kRowShift + kOddExtraShift;
    const Vec mirrored = shuffle16<3, 2, 1, 0>(right);
    const Vec a = add16(left, mirrored);
    const Vec b = sub16(left, mirrored);
    const Vec qt = dotProducts(b, {kOne, kRootHalf, kRootHalf, 0}, {kOne, -kRootHalf, -kRootHalf, 0}, kFirstStepShift);
    const Vec pr = dotProducts(b, {0, kRootHalf, -kRootHalf, kOne}, {0, -kRootHalf, kRootHalf, kOne}, kFirstStepShift);
    const Vec qptr = interleave(qt, pr);
    left = interleave(dotProducts(a, {kCos4, kCos4, kCos4, kCos4}, {kCos2, kSin2, -kSin2, -kCos2}, kRowShift),
                      dotProducts(qptr, {kCos1, kSin1, 0, 0}, {0, 0, kCos3, -kSin3}, kOddShift));
    right = interleave(dotProducts(a, {kCos4, -kCos4, -kCos4, kCos4}, {kSin2, -kCos2, kCos2, -kSin2}, kRowShift),
                       dotProducts(qptr, {0, 0, kSin3, kCos3}, {kSin1, -kCos1, 0, 0}, kOddShift));
}

template <class Vec>
void transformRows(int16_t* block) {
    for (int16_t* row = block; row < block + kBlockValues; row += 2 * kWords<Vec>) {
        Vec first = Vec::load(row);
        Vec second = Vec::load(row + kWords<Vec>);
        if constexpr (kWords<Vec> == kBlockSize) {
            Vec left = zipLow64(first, second);
            Vec right = zipHigh64(first, second);
            transformRowHalves(left, right);
            first = zipLow64(left, right);
            second = zipHigh64(left, right);
        } else {
            transformRowHalves(first, second);
        }
        first.store(row);
        second.store(row + kWords<Vec>);
    }
}

// In the column pass a lane is a column. Its sums and differences of two values fit 16 bits, but nothing after them.

template <class Vec>
struct Outputs {
    Vec of[kBlockSize];
};

// `a03` has a0 and a3 of each column side by side, and so on. The outputs are 32-bit lanes.
template <class Vec>
[[gnu::always_inline]] inline Outputs<Vec> transformPairs(Vec a03, Vec a12, Vec b03, Vec b12) {
    const auto weigh = [](Vec x, int x0, int x1, Vec y, int y0, int y1, int shift) {
        const Vec sum = add32(mulAddPairs(x, splatPair16<Vec>(x0, x1)), mulAddPairs(y, splatPair16<Vec>(y0, y1)));
        return shiftRightS32(sum, shift);
    };
    // The first step gives 19 bits. As a pair of their low four bits and the rest, they can be multiplied exactly.
    constexpr int kLowBits = 4;
    constexpr int kHigh = 1 << kLowBits;
    const auto firstStep = [=](int w0, int w3, int w1, int w2) {
        const Vec value = weigh(b03, w0, w3, b12, w1, w2, kFirstStepShift);
        return interleave(value & Vec::splat32(kHigh - 1), shiftRightS32(value, kLowBits));
    };
    const Vec p = firstStep(0, kOne, kRootHalf, -kRootHalf);
    const Vec q = firstStep(kOne, 0, kRootHalf, kRootHalf);
    const Vec r = firstStep(0, kOne, -kRootHalf, kRootHalf);
    const Vec t = firstStep(kOne, 0, -kRootHalf, -kRootHalf);
    const auto even = [=](int w0, int w3, int w1, int w2) { return weigh(a03, w0, w3, a12, w1, w2, kColumnShift); };
    const auto odd = [=](int v, Vec x, int w, Vec y) {
        return weigh(x, v, v * kHigh, y, w, w * kHigh, kColumnShift + kOddExtraShift);
    };
    return {{even(kCos4, kCos4, kCos4, kCos4), odd(kCos1, q, kSin1, p), even(kCos2, -kCos2, kSin2, -kSin2),
             odd(kCos3, t, -kSin3, r), even(kCos4, kCos4, -kCos4, -kCos4), odd(kSin3, t, kCos3, r),
             even(kSin2, -kSin2, -kCos2, kCos2), odd(kSin1, q, -kCos1, p)}};
}

template <class Vec>
void transformColumns(int16_t* block) {
    for (int16_t* top = block; top < block + kBlockSize; top += kWords<Vec>) {
        const auto a = [=](int y) {
            return add16(Vec::load(top + y * kBlockSize), Vec::load(top + (7 - y) * kBlockSize));
        };
        const auto b = [=](int y) {
            return sub16(Vec::load(top + y * kBlockSize), Vec::load(top + (7 - y) * kBlockSize));
        };
        const auto half = [=](auto zip) {
            return transformPairs(zip(a(0), a(3)), zip(a(1), a(2)), zip(b(0), b(3)), zip(b(1), b(2)));
        };
        const Outputs<Vec> low = half([](Vec x, Vec y) { return zipLow16(x, y); });
        const Outputs<Vec> high = half([](Vec x, Vec y) { return zipHigh16(x, y); });
        for (int y = 0; y < kBlockSize; ++y) packS16(low.of[y], high.of[y]).store(top + y * kBlockSize);
    }
}

template <class Vec>
[[gnu::flatten]] void transform(int16_t* block) {
    transformRows<Vec>(block);
    transformColumns<Vec>(block);
}

}  // namespace
}  // namespace qumo::encoder::fdct
