/*
 * Predicts blocks from a reference picture one sample at a time, in portable code. The luma entry
 * points pass a set of filters for their width, as a type, to avcLumaInterpolate together with the
 * fraction. Those filters copy, or interpolate half samples along rows, along columns or in both
 * directions, optionally averaged with a second prediction. The chroma entry points share one
 * bilinear loop that handles both planes. Nothing is kept between calls.
 */
#include "h264/kernels/interpolation.h"

#include <cstring>

#include "framework/saturate.h"
#include "h264/kernels/quarter_positions.h"

namespace qumo::h264 {
namespace {

// 32 times the value half-way between `at[0]` and `at[step]`.
template <class Sample>
int sixTaps(const Sample* at, int step) {
    // The weights 1, -5, 20, 20, -5, 1 add up to 32, so a flat area of 100 gives 3200. `step`
    // chooses the direction: 1 for a row, the stride for a column.
    return at[-2 * step] + at[3 * step] - 5 * (at[-step] + at[2 * step]) + 20 * (at[0] + at[step]);
}

uint8_t blend(uint8_t sample, Alone, int) { return sample; }
// Averages with halves rounded up, so 10 and 13 give 12. The offset is that of the block, so
// `other` must be laid out with the same stride.
uint8_t blend(uint8_t sample, const uint8_t* other, int offset) {
    return static_cast<uint8_t>((sample + other[offset] + 1) >> 1);
}

template <int Width>
struct LumaFilters {
    static void copy(uint8_t* block, const uint8_t* source, int stride, int height) {
        for (int y = 0; y < height; ++y) std::memcpy(block + y * stride, source + y * stride, Width);
    }

    template <class Other>
    static void halfSamples(uint8_t* block, const uint8_t* source, int stride, int height, int step, Other other) {
        for (int row = 0; row < height * stride; row += stride) {
            for (int x = 0; x < Width; ++x) {
                // The negative weights let a result leave the range of a sample: two inner taps of
                // 255 among zeros give 10200, which rounds to 319 and is cut to 255.
                block[row + x] = blend(saturateU8((sixTaps(source + row + x, step) + 16) >> 5), other, row + x);
            }
        }
    }

    template <class Other>
    static void horizontal(uint8_t* block, const uint8_t* source, int stride, int height, Other other) {
        halfSamples(block, source, stride, height, 1, other);
    }

    template <class Other>
    static void vertical(uint8_t* block, const uint8_t* source, int stride, int height, Other other) {
        halfSamples(block, source, stride, height, stride, other);
    }

    static void centre(uint8_t* block, const uint8_t* source, int stride, int height) {
        // Room for the tallest block, 16 rows, and the rows that the vertical taps need around it.
        int16_t buffer[(kLumaTapsBefore + 16 + kLumaTapsAfter) * Width];
        int16_t* sums = buffer + kLumaTapsBefore * Width;
        for (int y = -kLumaTapsBefore; y < height + kLumaTapsAfter; ++y) {
            // The sums stay unrounded so that rounding happens once, at the end. For 8-bit samples
            // they lie between -2550 and 10710 and fit int16_t.
            for (int x = 0; x < Width; ++x)
                sums[y * Width + x] = static_cast<int16_t>(sixTaps(source + y * stride + x, 1));
        }
        // Both passes scale by 32, hence the shift by 10 with half of 1024 added first.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < Width; ++x)
                block[y * stride + x] = saturateU8((sixTaps(sums + y * Width + x, Width) + 512) >> 10);
        }
    }
};

template <int Width>
void predictChroma(const ChromaBlocks& blocks, int stride, int height, Fraction fraction) {
    // Weights that add up to 8: 10 and 20 at 3 eighths give 50 + 60 = 110.
    const auto between = [](int a, int b, int eighths) { return (8 - eighths) * a + eighths * b; };
    for (int plane = 0; plane < 2; ++plane) {
        uint8_t* target = blocks.target[plane];
        const uint8_t* source = blocks.source[plane];
        for (int y = 0; y < height; ++y, target += stride, source += stride) {
            for (int x = 0; x < Width; ++x) {
                // The next column and row are read even where the fraction gives them no weight,
                // so they must be readable.
                const int upper = between(source[x], source[x + 1], fraction.x);
                const int lower = between(source[stride + x], source[stride + x + 1], fraction.x);
                target[x] = static_cast<uint8_t>((between(upper, lower, fraction.y) + 32) >> 6);
            }
        }
    }
}

}  // namespace

void avcPredictLuma4_generic(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    avcLumaInterpolate<LumaFilters<4>>(block, source, stride, height, fraction);
}

void avcPredictLuma8_generic(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    avcLumaInterpolate<LumaFilters<8>>(block, source, stride, height, fraction);
}

void avcPredictLuma16_generic(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction) {
    avcLumaInterpolate<LumaFilters<16>>(block, source, stride, height, fraction);
}

void avcPredictChroma2_generic(const ChromaBlocks& blocks, int stride, int height, Fraction fraction) {
    predictChroma<2>(blocks, stride, height, fraction);
}

void avcPredictChroma4_generic(const ChromaBlocks& blocks, int stride, int height, Fraction fraction) {
    predictChroma<4>(blocks, stride, height, fraction);
}

void avcPredictChroma8_generic(const ChromaBlocks& blocks, int stride, int height, Fraction fraction) {
    predictChroma<8>(blocks, stride, height, fraction);
}

}  // namespace qumo::h264
