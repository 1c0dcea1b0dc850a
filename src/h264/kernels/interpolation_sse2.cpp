/*
 * Predicts luma and chroma blocks with SSE2, working on rows of up to sixteen samples in 16-bit
 * lanes. The luma entry points hand the filters for their width to avcLumaInterpolate; vertical
 * filtering runs in strips of at most eight columns through filterDown, which keeps the last rows
 * in registers. Chroma takes one of three routes, depending on which parts of the fraction are
 * zero, and treats Cb and Cr together. Several loops advance four rows at a time, so a height that
 * is no multiple of four would write past the block.
 */
#include <algorithm>
#include <cstddef>

#include "framework/simd/sse2.h"
#include "h264/kernels/interpolation.h"
#include "h264/kernels/quarter_positions.h"

namespace qumo::h264 {
namespace {

using namespace simd;

// outer - 5 * middle + 20 * inner, where each is the sum of a pair of taps.
Sse2 weighTaps(Sse2 outer, Sse2 middle, Sse2 inner) {
    // 4 * inner - middle, taken five times below, gives 20 * inner - 5 * middle with shifts and
    // additions alone. For 8-bit samples no step leaves 16 bits.
    const Sse2 fifth = sub16(shiftLeft16(inner, 2), middle);
    return add16(add16(outer, fifth), shiftLeft16(fifth, 2));
}

// The sums can be negative, hence the arithmetic shift. Clamping to 0..255 is left to the packU8
// that follows.
Sse2 roundHalfSamples(Sse2 sums) { return shiftRightS16(add16(sums, Sse2::splat16(16)), 5); }

// The unrounded horizontal half samples of eight columns.
Sse2 horizontalSums(const uint8_t* source) {
    // Pairs the columns that share a weight: -2 with 3, -1 with 2, and 0 with 1. Eight columns are
    // loaded even for a block of width 4, which reads four bytes more than its taps need.
    const auto pair = [source](int left) {
        return add16(loadWidened<Sse2>(source + left), loadWidened<Sse2>(source + 1 - left));
    };
    return weighTaps(pair(-2), pair(-1), pair(0));
}

template <int Bytes>
void put(uint8_t* block, ptrdiff_t offset, Sse2 samples, Alone) {
    samples.store(block + offset, Bytes);
}

// `other` is addressed with the block's own offset, so both must have the same stride.
template <int Bytes>
void put(uint8_t* block, ptrdiff_t offset, Sse2 samples, const uint8_t* other) {
    averageU8(samples, Sse2::load(other + offset, Bytes)).store(block + offset, Bytes);
}

// Slides the six taps down eight columns. `rowAt(offset)` yields a row of 16-bit values, and `emit` takes a row's
// offset and its three pairs of taps. Every height is a multiple of four.
template <class RowAt, class Emit>
[[gnu::always_inline]] inline void filterDown(ptrdiff_t offset, ptrdiff_t stride, int height, RowAt rowAt, Emit emit) {
    // Five rows are loaded ahead, so that each output row needs just one new row, three below it.
    Sse2 a = rowAt(offset - 2 * stride);
    Sse2 b = rowAt(offset - stride);
    Sse2 c = rowAt(offset);
    Sse2 d = rowAt(offset + stride);
    Sse2 e = rowAt(offset + 2 * stride);
    for (; height > 0; height -= 4) {
#pragma GCC unroll 4
        for (int y = 0; y < 4; ++y, offset += stride) {
            const Sse2 f = rowAt(offset + 3 * stride);
            emit(offset, add16(a, f), add16(b, e), add16(c, d));
            // The window moves down one row; what was the second tap is now the first.
            a = b;
            b = c;
            c = d;
            d = e;
            e = f;
        }
    }
}

template <int Width>
struct LumaFilters {
    static constexpr int kStrip = std::min(Width, 8);  // the columns that one vector of 16-bit lanes covers

    static void copy(uint8_t* block, const uint8_t* source, ptrdiff_t stride, int height) {
        for (; height > 0; height -= 4, block += 4 * stride, source += 4 * stride) {
            for (int y = 0; y < 4; ++y) Sse2::load(source + y * stride, Width).store(block + y * stride, Width);
        }
    }

    template <class Other>
    static void horizontal(uint8_t* block, const uint8_t* source, ptrdiff_t stride, int height, Other other) {
        for (ptrdiff_t offset = 0; height > 0; --height, offset += stride) {
            const Sse2 left = roundHalfSamples(horizontalSums(source + offset));
            // Blocks of 4 and 8 fit in `left`. Its copy merely fills the upper half, which is not
            // stored.
            const Sse2 right = Width > kStrip ? roundHalfSamples(horizontalSums(source + offset + kStrip)) : left;
            put<Width>(block, offset, packU8(left, right), other);
        }
    }

    template <class Other>
    static void vertical(uint8_t* block, const uint8_t* source, ptrdiff_t stride, int height, Other other) {
        const auto rowAt = [source](ptrdiff_t offset) { return widenLow(Sse2::load(source + offset, kStrip)); };
        const auto emit = [=](ptrdiff_t offset, Sse2 outer, Sse2 middle, Sse2 inner) {
            const Sse2 samples = roundHalfSamples(weighTaps(outer, middle, inner));
            put<kStrip>(block, offset, packU8(samples, samples), other);
        };
        // A block of width 16 is done as two strips of eight columns, each over the full height.
        for (int x = 0; x < Width; x += kStrip) filterDown(x, stride, height, rowAt, emit);
    }

    // A pair of horizontal sums still fits 16 bits; their weighted sum takes 32.
    static void centre(uint8_t* block, const uint8_t* source, ptrdiff_t stride, int height) {
        // Here the rows fed to filterDown are horizontal sums, not samples. They reach 10710, so a
        // pair is at most 21420.
        const auto rowAt = [source](ptrdiff_t offset) { return horizontalSums(source + offset); };
        // Computes (outer - 5 * middle + 20 * inner + 512) >> 10. Pairing `inner` with a constant
        // 1 lets the multiply-add bring in the rounding term at no extra step.
        const auto weigh = [](Sse2 outerAndMiddle, Sse2 innerAndOne) {
            return shiftRightS32(add32(mulAddPairs(outerAndMiddle, splatPair16<Sse2>(1, -5)),
                                       mulAddPairs(innerAndOne, splatPair16<Sse2>(20, 512))),
                                 10);
        };
        const auto emit = [=](ptrdiff_t offset, Sse2 outer, Sse2 middle, Sse2 inner) {
            const Sse2 one = Sse2::splat16(1);
            const Sse2 left = weigh(zipLow16(outer, middle), zipLow16(inner, one));
            const Sse2 right = kStrip > 4 ? weigh(zipHigh16(outer, middle), zipHigh16(inner, one)) : left;
            // Two saturating packs, first to signed 16 bits and then to unsigned bytes, have the
            // effect of one clamp to 0..255.
            const Sse2 samples = packS16(left, right);
            packU8(samples, samples).store(block + offset, kStrip);
        };
        for (int x = 0; x < Width; x += kStrip) filterDown(x, stride, height, rowAt, emit);
    }
};

// A row of both chroma planes as 16-bit lanes: in two vectors, or in the first alone when both fit.
struct ChromaRow {
    Sse2 first, second;
};

template <int Width>
struct ChromaPlanes {
    ChromaBlocks blocks;

    void copy(ptrdiff_t offset) const {
        for (int plane = 0; plane < 2; ++plane)
            Sse2::load(blocks.source[plane] + offset, Width).store(blocks.target[plane] + offset, Width);
    }

    ChromaRow load(ptrdiff_t offset) const {
        const Sse2 cb = Sse2::load(blocks.source[0] + offset, Width);
        const Sse2 cr = Sse2::load(blocks.source[1] + offset, Width);
        // At width 4 both planes share `first`, Cb in the lower four lanes and Cr in the upper
        // four. `second` then carries nothing that store uses.
        return {widenLow(Width == 4 ? zipLow32(cb, cr) : cb), widenLow(cr)};
    }

    void store(ptrdiff_t offset, ChromaRow row) const {
        const Sse2 samples = packU8(row.first, Width == 4 ? row.first : row.second);
        samples.store(blocks.target[0] + offset, Width);
        // Cr starts Width bytes into the packed vector at either width, after the Cb samples.
        shiftBytesDown<Width>(samples).store(blocks.target[1] + offset, Width);
    }
};

// (8 - eighths) * a + eighths * b.
ChromaRow between(ChromaRow a, ChromaRow b, Sse2 eighths) {
    // Computed as 8 * x + eighths * (y - x), with one multiplication: 10 and 20 at 3 eighths give
    // 80 + 30 = 110. A second pass over such sums stays below 32768.
    const auto lanes = [eighths](Sse2 x, Sse2 y) { return add16(shiftLeft16(x, 3), mulLow16(sub16(y, x), eighths)); };
    return {lanes(a.first, b.first), lanes(a.second, b.second)};
}

ChromaRow roundChroma(ChromaRow row, int shift) {
    // Half of the divisor: 4 after one pass, 32 after two.
    const Sse2 half = Sse2::splat16(1 << (shift - 1));
    return {shiftRightU16(add16(row.first, half), shift), shiftRightU16(add16(row.second, half), shift)};
}

template <int Width>
void predictChroma(const ChromaBlocks& blocks, ptrdiff_t stride, int height, Fraction fraction) {
    const ChromaPlanes<Width> planes{blocks};
    const ptrdiff_t end = height * stride;
    if (fraction.x == 0 && fraction.y == 0) {
        for (ptrdiff_t offset = 0; offset < end; offset += stride) planes.copy(offset);
    } else if (fraction.x == 0 || fraction.y == 0) {
        // With one fraction at zero a single pass is exact, because (8 * v + 32) >> 6 equals (v +
        // 4) >> 3. The sum of the two fractions is the one that is not zero.
        const ptrdiff_t step = fraction.y == 0 ? 1 : stride;
        const Sse2 eighths = Sse2::splat16(fraction.x + fraction.y);
        for (ptrdiff_t offset = 0; offset < end; offset += stride) {
            planes.store(offset, roundChroma(between(planes.load(offset), planes.load(offset + step), eighths), 3));
        }
    } else {
        const Sse2 across = Sse2::splat16(fraction.x);
        const Sse2 down = Sse2::splat16(fraction.y);
        ChromaRow upper = between(planes.load(0), planes.load(1), across);
        for (ptrdiff_t offset = 0; offset < end; offset += stride) {
            const ChromaRow lower = between(planes.load(offset + stride), planes.load(offset + stride + 1), across);
            planes.store(offset, roundChroma(between(upper, lower, down), 6));
            // The lower row of this line is the upper row of the next, so each source row is
            // filtered across once.
            upper = lower;
        }
    }
}

}  // namespace

void avcPredictLuma4_sse2(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    avcLumaInterpolate<LumaFilters<4>>(block, source, stride, height, fraction);
}

void avcPredictLuma8_sse2(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    avcLumaInterpolate<LumaFilters<8>>(block, source, stride, height, fraction);
}

void avcPredictLuma16_sse2(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    avcLumaInterpolate<LumaFilters<16>>(block, source, stride, height, fraction);
}

// Both planes of a row fit in one vector at this width.
void avcPredictChroma4_sse2(const ChromaBlocks& blocks, int stride, int height, Fraction fraction) {
    predictChroma<4>(blocks, stride, height, fraction);
}

void avcPredictChroma8_sse2(const ChromaBlocks& blocks, int stride, int height, Fraction fraction) {
    predictChroma<8>(blocks, stride, height, fraction);
}

}  // namespace qumo::h264
