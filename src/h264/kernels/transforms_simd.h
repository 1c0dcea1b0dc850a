// The 4x4 transforms on any vector type. Each row of a block takes the low four lanes of one vector.
#pragma once

#include <cstdint>

#include "framework/simd/lanes.h"
#include "h264/kernels/transforms.h"

namespace qumo::h264 {
namespace {

template <class Vec>
struct Rows {
    Vec a, b, c, d;

    // Eight bytes per row whatever the vector's size, so a 16-byte vector doesn't read past the 16
    // coefficients either.
    static Rows load(const int16_t* block) {
        return {Vec::load(block, 8), Vec::load(block + 4, 8), Vec::load(block + 8, 8), Vec::load(block + 12, 8)};
    }

    void store(int16_t* block) const {
        a.store(block, 8);
        b.store(block + 4, 8);
        c.store(block + 8, 8);
        d.store(block + 12, 8);
    }
};

// With rows a to d, `upper` starts a0 b0 a1 b1 and `lower` c0 d0 c1 d1, so `first` starts with
// column 0: a0 b0 c0 d0.
template <class Vec>
Rows<Vec> transpose(Rows<Vec> rows) {
    const Vec upper = zipLow16(rows.a, rows.b);
    const Vec lower = zipLow16(rows.c, rows.d);
    const Vec first = zipLow32(upper, lower);
    const Vec second = zipHigh32(upper, lower);
    // A 16-byte vector holds two columns in each of `first` and `second`, and the odd ones only
    // have to move to the low half. An 8-byte vector holds one, so columns 2 and 3 need zips of
    // their own.
    if constexpr (Vec::kBytes == 16) {
        return {first, zipHigh64(first, first), second, zipHigh64(second, second)};
    } else {
        const Vec upperRight = zipHigh16(rows.a, rows.b);
        const Vec lowerRight = zipHigh16(rows.c, rows.d);
        return {first, second, zipLow32(upperRight, lowerRight), zipHigh32(upperRight, lowerRight)};
    }
}

enum class Overflow { Wrap, Saturate };

// The butterfly of the scalar `inverse`, on four columns at once. Mode decides only what happens
// to sums beyond 16 bits.
template <Overflow Mode, class Vec>
Rows<Vec> inverseColumns(Rows<Vec> rows) {
    const auto add = [](Vec x, Vec y) { return Mode == Overflow::Wrap ? add16(x, y) : addSatS16(x, y); };
    const auto sub = [](Vec x, Vec y) { return Mode == Overflow::Wrap ? sub16(x, y) : subSatS16(x, y); };
    const Vec even = add(rows.a, rows.c);
    const Vec evenDifference = sub(rows.a, rows.c);
    const Vec odd = add(rows.b, shiftRightS16(rows.d, 1));
    const Vec oddDifference = sub(shiftRightS16(rows.b, 1), rows.d);
    return {add(even, odd), add(evenDifference, oddDifference), sub(evenDifference, oddDifference), sub(even, odd)};
}

template <Overflow Mode, class Vec>
Rows<Vec> inverseTransform(const int16_t* block) {
    // Each pass works down the columns, so the first transpose makes it a row pass and the second
    // restores the layout. This keeps the portable order, rows first.
    const Rows<Vec> sums = inverseColumns<Mode>(transpose(inverseColumns<Mode>(transpose(Rows<Vec>::load(block)))));
    const auto round = [](Vec sum) {
        // From 32736 upwards the saturating sum gives 511 where a wider one would give 512. Added
        // to a sample, both end at 255.
        return shiftRightS16(addSatS16(sum, Vec::splat16(kResidualRounding)), kResidualShift);
    };
    return {round(sums.a), round(sums.b), round(sums.c), round(sums.d)};
}

template <class Vec>
void addRows(uint8_t* samples, int stride, Rows<Vec> residual) {
    const auto addRow = [](uint8_t* row, Vec values) {
        // Residuals lie within -512 to 512, so this sum can't overflow; packU8 then clamps it to 0
        // to 255.
        const Vec sum = add16(simd::widenLow(Vec::load(row, 4)), values);
        packU8(sum, sum).store(row, 4);
    };
    addRow(samples, residual.a);
    addRow(samples + stride, residual.b);
    addRow(samples + 2 * stride, residual.c);
    addRow(samples + 3 * stride, residual.d);
    Vec::leave();
}

}  // namespace
}  // namespace qumo::h264
