// Moving blocks between samples and 16-bit values, and arithmetic on them, value by value.
// A member gives its portable kernel's result unless a comment says how it differs.
#pragma once

#include <cstdint>

namespace qumo::encoder {

using GetBlock = void (*)(const uint8_t* src, int16_t* dst, int stride);
extern const GetBlock getBlock8x8_generic, getBlock8x8_mmx;

// Stores the values, or adds them to the samples, clamped to 0..255. Where a sum leaves 16 bits, the portable kernel
// wraps it and the MMX member saturates it.
using StoreBlock = void (*)(uint8_t* samples, const int16_t* values, int stride);
extern const StoreBlock putBlock8x8_generic, putBlock8x8_mmx, addBlock8x8_generic, addBlock8x8_mmx;

// In place on `a`. The SIMD members empty the MMX state.
using CombineCoefs = void (*)(int16_t* a, const int16_t* b);
// a + b, clamped to 0..255.
extern const CombineCoefs addClampCoef4x4_generic, addClampCoef4x4_mmx;
// a - b, which the portable kernels wrap and the SIMD members saturate.
extern const CombineCoefs subCoef4x4_generic, subCoef8x8_generic, subCoef4x4_mmx, subCoef8x8_mmx, subCoef8x8_sse2;

// (a + b) >> 1 over six blocks; `dst` may be either input. The SSE member wraps the sum to 16 bits.
using AverageCoefs = void (*)(const int16_t* a, const int16_t* b, int16_t* dst);
extern const AverageCoefs avgCoefBlocks_generic, avgCoefBlocks_sse;

}  // namespace qumo::encoder
