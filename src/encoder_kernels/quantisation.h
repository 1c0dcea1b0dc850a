// Quantisation and its inverse, by the H.263 and by the MPEG method, in place on blocks of 64 coefficients.
//
// The quantisers divide by 2q through a reciprocal, so q is at most 31; only quantInterH263_generic takes more. The
// SIMD members' reciprocal is one bit shorter: from a numerator of 1115 on, a level can come out one larger. Unless a
// comment says otherwise, a quantiser returns how many levels are not zero, an intra block's DC left out.
#pragma once

#include <cstdint>

namespace qumo::encoder {

inline constexpr int kMinCoefficient = -2048;
inline constexpr int kMaxCoefficient = 2047;

// The SIMD members stop at a level of -2047, and do not clamp the DC level to 0..255.
using QuantIntraH263 = uint32_t (*)(int16_t* block, uint8_t q, uint8_t dcScaler);
extern const QuantIntraH263 quantIntraH263_generic, quantIntraH263_mmx, quantIntraH263_sse, quantIntraH263_sse2;

// `bias` is taken off every magnitude first. The SIMD members stop at a level of -2047.
using QuantInterH263 = uint32_t (*)(int16_t* block, uint8_t q, int8_t bias);
extern const QuantInterH263 quantInterH263_generic, quantInterH263_mmx, quantInterH263_sse, quantInterH263_sse2;

// Stores the levels without their signs, and returns the sum of the squared reconstruction errors. The SIMD members
// keep each square in 16 signed bits. The SSE2 member does not read `bias`: it takes half of q, and at least 1.
extern const QuantInterH263 quantInterH263Dist_generic, quantInterH263Dist_sse, quantInterH263Dist_sse2;

// Results wrap at 16 bits.
using DequantIntraH263 = void (*)(int16_t* block, uint8_t q, uint8_t dcScaler);
extern const DequantIntraH263 dequantIntraH263_generic, dequantIntraH263_mmx, dequantIntraH263_sse2;
using DequantInterH263 = void (*)(int16_t* block, uint8_t q);
extern const DequantInterH263 dequantInterH263_generic, dequantInterH263_mmx, dequantInterH263_sse2;

using CountNonZero = uint32_t (*)(const int16_t* block);
extern const CountNonZero countNonZero64_generic, countNonZero64_sse2;

// Each magnitude m is weighted first: (32 m + add) * mul >> 16. The SSE2 members work in 16 bits, and keep the low 11
// bits of a level where the portable kernels clamp it.
using QuantIntraMpeg = uint32_t (*)(int16_t* block, const uint16_t* add, const uint16_t* mul, uint8_t q,
                                    uint8_t dcScaler);
extern const QuantIntraMpeg quantIntraMpeg_generic, quantIntraMpeg_sse2;
using QuantInterMpeg = uint32_t (*)(int16_t* block, const uint16_t* add, const uint16_t* mul, uint8_t q);
extern const QuantInterMpeg quantInterMpeg_generic, quantInterMpeg_sse2;

// With saturation and mismatch control (ISO/IEC 14496-2, 7.4.4). The SSE2 members do not saturate: they keep the low
// 11 bits of a magnitude, and the low 16 of the DC.
using DequantIntraMpeg = void (*)(int16_t* block, const uint16_t* matrix, uint8_t q, uint8_t dcScaler);
extern const DequantIntraMpeg dequantIntraMpeg_generic, dequantIntraMpeg_sse2;
using DequantInterMpeg = void (*)(int16_t* block, const uint16_t* matrix, uint8_t q);
extern const DequantInterMpeg dequantInterMpeg_generic, dequantInterMpeg_sse2;

}  // namespace qumo::encoder
