// Statistics of blocks, for mode decisions and rate control. Sums wrap at 32 bits.
// A member gives its portable kernel's result unless a comment says how it differs.
#pragma once

#include <cstdint>

namespace qumo::encoder {

// The largest minus the smallest of n x n samples.
uint8_t blockRange(const uint8_t* samples, int stride, int n);

// For each sample of a block, the table's entry for the range of the 3x3 around it: reads a ring around the block.
using MaskWeights = void (*)(const uint8_t* src, int stride, const uint16_t* table, uint16_t* out);
extern const MaskWeights maskWeights8x8_generic, maskWeights8x8_mmx;

// The MMX member takes the values as signed.
using DotWords = uint32_t (*)(const uint16_t* a, const uint16_t* b);
extern const DotWords dotWords64_generic, dotWords64_mmx;

// The number in a name is the count of values. The SIMD members wrap each difference to 16 bits, and the MMX members
// each square too. All MMX members but ssdCoef64_mmx empty the MMX state.
using PairMetric = uint32_t (*)(const int16_t* a, const int16_t* b);
extern const PairMetric ssdCoef16_generic, ssdCoef64_generic, ssdCoef256_generic, ssdCoef16_mmx, ssdCoef64_mmx,
    ssdCoef256_mmx, ssdCoef64_sse2;
using ValueMetric = uint32_t (*)(const int16_t* values);
extern const ValueMetric energyCoef16_generic, energyCoef64_generic, energyCoef16_mmx, energyCoef64_sse2;

// The sum of the distances from the mean, which is rounded down. The SSE member agrees for values of 0 to 255: it
// totals them as unsigned, clamps them and the mean to that range, and empties the MMX state.
extern const ValueMetric meanAbsDev256_generic, meanAbsDev256_sse;

// Half the sum of |a + b|. The SSE members sum |(a + b + 1) >> 1| instead, in 15 bits each and modulo 65536 in all.
extern const PairMetric sumAbsPair256_generic, sumAbsPair384_generic, sumAbsPair256_sse, sumAbsPair384_sse;

using BlockStatistics = void (*)(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, uint32_t* first,
                                 uint32_t* second);
// The rounded mean of `cur`, then the sum of the distances from it. `ref` is not read.
extern const BlockStatistics meanDev16x16_generic, meanDev16x16_mmx, meanDev16x16_sse;

// Activity is the sum of the distances between neighbours, across and down, within each 8x8 block; energy is the sum
// of the squares. These give the activity, then the energy, of cur - ref, which the 8x8 kernel clamps to a signed byte.
extern const BlockStatistics ssdGrad16x16_generic, ssdGrad16x16_sse2, ssdGrad8x8_generic;

// Of one block, and of six (gradActivity). The SSE2 members wrap each difference to 16 bits, and the activity of each
// column stops at 32767.
using EnergyActivity = void (*)(const int16_t* blocks, uint32_t* activity, uint32_t* energy);
extern const EnergyActivity energyActivity8x8_generic, energyActivity8x8_sse2, gradActivity_generic, gradActivity_sse2;

// Of second - first, clamped to a signed byte: the distances between all neighbours of the 16x16 block, stopping at
// 32767 in its left and in its right half, and the plain sum.
void diffGrad16x16_sse2(const uint8_t* first, int firstStride, const uint8_t* second, int secondStride,
                        uint32_t* gradient, int32_t* difference);

}  // namespace qumo::encoder
