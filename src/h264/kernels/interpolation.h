// The prediction of a partition from a reference picture (clause 8.4.2.2). Both pictures have the same stride, and the
// number in a kernel's name is the block's width.
#pragma once

#include <cstdint>

namespace qumo::h264 {

// The luma filter reads this far around the block, in both directions.
inline constexpr int kLumaTapsBefore = 2;
inline constexpr int kLumaTapsAfter = 3;

// A SIMD kernel may load this many more bytes to the right.
inline constexpr int kInterpolationOverread = 4;

// In quarters of a sample for luma, in eighths for chroma.
struct Fraction {
    int x, y;
};

using LumaPredictor = void(uint8_t* block, const uint8_t* source, int stride, int height, Fraction fraction);
LumaPredictor avcPredictLuma4_generic, avcPredictLuma8_generic, avcPredictLuma16_generic;
LumaPredictor avcPredictLuma4_sse2, avcPredictLuma8_sse2, avcPredictLuma16_sse2;

// Cb and Cr.
struct ChromaBlocks {
    uint8_t* target[2];
    const uint8_t* source[2];
};

// Reads one more column and one more row than the block has.
using ChromaPredictor = void(const ChromaBlocks& blocks, int stride, int height, Fraction fraction);
ChromaPredictor avcPredictChroma2_generic, avcPredictChroma4_generic, avcPredictChroma8_generic;
ChromaPredictor avcPredictChroma4_sse2, avcPredictChroma8_sse2;

}  // namespace qumo::h264
