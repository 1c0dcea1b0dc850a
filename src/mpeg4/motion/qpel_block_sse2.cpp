// Quarter-sample interpolation in two passes, along the rows and then down the columns, eight samples at a time.

#include "framework/simd/sse2.h"
#include "mpeg4/motion/qpel_block.h"
#include "mpeg4/motion/qpel_simd.h"

namespace qumo::mpeg4 {
namespace {

using simd::Sse2;

// Shuffle the four 16-bit lanes of one half and keep the other.
template <int A, int B, int C, int D>
Sse2 shuffleLow(Sse2 a) {
    // _MM_SHUFFLE takes the highest lane first; reversing the arguments lets A to D be read in
    // lane order.
    return {_mm_shufflelo_epi16(a.v, _MM_SHUFFLE(D, C, B, A))};
}
template <int A, int B, int C, int D>
Sse2 shuffleHigh(Sse2 a) {
    return {_mm_shufflehi_epi16(a.v, _MM_SHUFFLE(D, C, B, A))};
}

// Holds the rounding control, 0 or 1, in the two forms the passes need: the filter's bias (16 or
// 15) and a byte mask for averages.
struct Rounding {
    explicit Rounding(int control) : bias(qpelBias<Sse2>(control)), down(Sse2::splat8(control)) {}

    // averageU8 rounds halves up. Where a + b is odd, the lowest bit of a ^ b is set, and `down`
    // decides whether it is taken off: 5 and 8 give 7, or 6 with control 1.
    Sse2 average(Sse2 a, Sse2 b) const { return sub8(averageU8(a, b), (a ^ b) & down); }

    Sse2 bias, down;
};

// The half samples after src[0] to src[7]. At the block's edges, the taps mirror about src[0] and src[8].
template <bool AtLeft, bool AtRight>
[[gnu::always_inline]] inline Sse2 filterAlongRow(const uint8_t* src, Sse2 bias) {
    const auto tap = [=](int n) { return simd::loadWidened<Sse2>(src + n); };
    const Sse2 here = tap(0);
    const Sse2 next = tap(1);
    // `here` is src[0] to src[7]. At the left edge, before1 starts with src[0], src[0]; before2
    // with src[1], src[0], src[0]; before3 with src[2], src[1], src[0], src[0]. Nothing left of
    // src[0] is read.
    const Sse2 before1 = AtLeft ? shuffleLow<1, 1, 2, 3>(simd::shiftBytesUp<2>(here)) : tap(-1);
    const Sse2 before2 = AtLeft ? shuffleLow<3, 2, 2, 3>(simd::shiftBytesUp<4>(here)) : tap(-2);
    const Sse2 before3 = AtLeft ? zipLow64(shuffleLow<2, 1, 0, 0>(here), next) : tap(-3);
    // `next` is src[1] to src[8]. At the right edge, after1 ends in src[8], src[8]; after2 in
    // src[8], src[8], src[7]; after3 in src[8], src[8], src[7], src[6]. Nothing beyond src[8] is
    // read.
    const Sse2 after1 = AtRight ? shuffleHigh<0, 1, 2, 2>(simd::shiftBytesDown<2>(next)) : tap(2);
    const Sse2 after2 = AtRight ? shuffleHigh<0, 1, 1, 0>(simd::shiftBytesDown<4>(next)) : tap(3);
    const Sse2 after3 = AtRight ? zipHigh64(here, shuffleHigh<3, 3, 2, 1>(next)) : tap(4);
    return qpelFilter(before3, before2, before1, here, next, after1, after2, after3, bias);
}

template <int Width, bool Quarter>
void interpolateRows(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int rows, int nearer,
                     Rounding rounding) {
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = src + y * srcStride;
        const Sse2 left = filterAlongRow<true, Width == kBlockSize>(row, rounding.bias);
        // An 8-wide block has both edges in one vector, and only half of the packed result is
        // stored. A 16-wide one mirrors on the left in its first half and on the right in its
        // second, with real neighbours where they meet.
        Sse2 result =
            packU8(left, Width == kBlockSize ? left : filterAlongRow<false, true>(row + kBlockSize, rounding.bias));
        if constexpr (Quarter) result = rounding.average(result, Sse2::load(row + nearer, Width));
        result.store(dst + y * dstStride, Width);
    }
}

// Eight columns. Unrolled, the mirrored row numbers are constants and the rows stay in registers.
template <int Height, bool Quarter>
void interpolateColumns(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int nearer, Rounding rounding) {
    const auto rowAt = [=](int y) { return simd::loadWidened<Sse2>(src + y * srcStride); };
    const uint8_t* nearerRows = src + nearer * srcStride;
    // The window for output row 0: rows 0 to 3 going down, then rows 0, 1, 2 again as the mirrored
    // s2, s1, s0.
    Sse2 s3 = rowAt(0), s4 = rowAt(1), s5 = rowAt(2), s6 = rowAt(3);
    Sse2 s2 = s3, s1 = s4, s0 = s5;
#pragma GCC unroll 16
    for (int y = 0; y < Height; ++y) {
        const int newest = y + kQpelTaps / 2;
        // Past row Height the numbers run back: at height 8, rows 9, 10 and 11 become 8, 7 and 6.
        const Sse2 s7 = rowAt(newest <= Height ? newest : 2 * Height + 1 - newest);
        const Sse2 half = qpelFilter(s0, s1, s2, s3, s4, s5, s6, s7, rounding.bias);
        Sse2 result = packU8(half, half);
        if constexpr (Quarter) result = rounding.average(result, Sse2::load(nearerRows + y * srcStride, kBlockSize));
        result.store(dst + y * dstStride, kBlockSize);
        s0 = s1, s1 = s2, s2 = s3, s3 = s4, s4 = s5, s5 = s6, s6 = s7;
    }
}

template <int Width, int Height>
void interpolate(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, QpelBlock block) {
    // fx and fy must not both be 0: the column pass below has no plain copy and would filter as
    // for a quarter position.
    const Rounding rounding(block.rounding);
    // One row more than the block, for the last vertical half sample. Margin rows need no pass of
    // their own, since a mirrored row would filter to the same values.
    alignas(Sse2) uint8_t between[(Height + 1) * Width];
    if (block.fx != 0) {
        const auto rowPass = block.fx == 2 ? interpolateRows<Width, false> : interpolateRows<Width, true>;
        if (block.fy == 0) return rowPass(src, dst, srcStride, dstStride, Height, block.fx / 2, rounding);
        rowPass(src, between, srcStride, Width, Height + 1, block.fx / 2, rounding);
        // The column pass, including its average with the nearer row, now works on the
        // horizontally interpolated samples.
        src = between;
        srcStride = Width;
    }
    const auto columnPass = block.fy == 2 ? interpolateColumns<Height, false> : interpolateColumns<Height, true>;
    for (int x = 0; x < Width; x += kBlockSize)
        columnPass(src + x, dst + x, srcStride, dstStride, block.fy / 2, rounding);
}

}  // namespace

void interpolateQpel_sse2(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, const QpelBlock& block) {
    if (block.width == kBlockSize) return interpolate<kBlockSize, kBlockSize>(src, dst, srcStride, dstStride, block);
    if (block.height == kBlockSize)
        return interpolate<kMacroblockSize, kBlockSize>(src, dst, srcStride, dstStride, block);
    interpolate<kMacroblockSize, kMacroblockSize>(src, dst, srcStride, dstStride, block);
}

}  // namespace qumo::mpeg4
