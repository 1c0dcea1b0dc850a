/*
 * Turns blocks of 64 transform coefficients into levels and back, in place, by H.263 rules or by
 * MPEG rules with a weighting matrix. The quantisers work out a magnitude for each coefficient,
 * and most go through quantiseFrom, which restores the sign, saturates and counts. Intra blocks
 * handle the first coefficient, the DC, apart with its own scaler, and start the common loop at
 * index 1. The constants at the end publish the functions, which keep no state between calls.
 */
#include "encoder_kernels/quantisation.h"

#include <algorithm>
#include <cstdlib>

#include "encoder_kernels/quantiser_steps.h"
#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

constexpr int kFirstAc = 1;

// The magnitude of -32768 does not fit 16 bits and wraps back to -32768, which levelH263 without a
// bias turns into level 0.
int16_t magnitudeOf(int coefficient) { return static_cast<int16_t>(std::abs(coefficient)); }

int64_t withSignOf(int coefficient, int64_t magnitude) { return coefficient < 0 ? -magnitude : magnitude; }

int16_t saturated(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, kMinCoefficient, kMaxCoefficient));
}

// Approximates numerator / (2 * q) by a multiplication and a shift. The caller must keep q inside
// the table.
uint32_t divideByStep(uint32_t numerator, uint32_t q) {
    return numerator * ReciprocalTable17.of[q] >> ReciprocalTable17.kBits;
}

uint32_t countNonZero(const int16_t* block) {
    return std::count_if(block, block + kBlockValues, [](int value) { return value != 0; });
}

// With q 4 and bias 2, a coefficient of -25 gives 25 - 2 = 23 and 23 / 8 = level 2, while 9 gives
// 7, below the step of 8, and becomes 0.
uint32_t levelH263(int coefficient, uint32_t q, int bias) {
    const auto numerator = static_cast<int16_t>(magnitudeOf(coefficient) - bias);
    // Compared as signed, because a bias larger than the magnitude makes the numerator negative;
    // as unsigned it would pass for a huge value.
    if (numerator < static_cast<int>(2 * q)) return 0;
    return q < ReciprocalTable17.kQuantisers ? divideByStep(numerator, q) : numerator / (2 * q);
}

int reconstructH263(int level, int q) { return level == 0 ? 0 : 2 * q * level + reconstructionOffset(q); }

// `levelAt` gives the magnitude of the level at an index. Returns how many are not zero.
template <class Level>
uint32_t quantiseFrom(int first, int16_t* block, Level levelAt) {
    uint32_t count = 0;
    for (int i = first; i < kBlockValues; ++i) {
        // levelAt reads the same block, so the old coefficient has to be used up before its level
        // overwrites it.
        block[i] = saturated(withSignOf(block[i], levelAt(i)));
        count += block[i] != 0 ? 1 : 0;
    }
    return count;
}

uint32_t quantIntraH263(int16_t* block, uint8_t q, uint8_t dcScaler) {
    // The DC is held to 0 to 255 and is not part of the returned count, which starts at kFirstAc.
    block[0] = std::clamp<int16_t>(quantiseDc(block[0], dcScaler), 0, UINT8_MAX);
    return quantiseFrom(kFirstAc, block, [=](int i) { return levelH263(block[i], q, 0); });
}

uint32_t quantInterH263(int16_t* block, uint8_t q, int8_t bias) {
    return quantiseFrom(0, block, [=](int i) { return levelH263(block[i], q, bias); });
}

uint32_t quantInterH263Dist(int16_t* block, uint8_t q, int8_t bias) {
    uint32_t distortion = 0;
    for (int i = 0; i < kBlockValues; ++i) {
        const auto level = static_cast<int16_t>(levelH263(block[i], q, bias));
        // Comparing magnitudes suffices, as the sign does not alter a square. A negative error
        // still squares correctly in unsigned arithmetic: -3 gives 9 modulo 2^32.
        const auto error = static_cast<uint32_t>(reconstructH263(level, q) - magnitudeOf(block[i]));
        distortion += error * error;
        block[i] = saturated(level);
    }
    return distortion;
}

void dequantInterH263(int16_t* block, uint8_t q) {
    for (int i = 0; i < kBlockValues; ++i) {
        const int magnitude = reconstructH263(std::abs(block[i]), q);
        block[i] = static_cast<int16_t>(block[i] < 0 ? -magnitude : magnitude);
    }
}

void dequantIntraH263(int16_t* block, uint8_t q, uint8_t dcScaler) {
    // Taken first because dequantInterH263 overwrites the whole block, index 0 included; the
    // product is put back afterwards.
    const int dc = block[0] * dcScaler;
    dequantInterH263(block, q);
    block[0] = static_cast<int16_t>(dc);
}

uint32_t quantiseMpeg(int first, int16_t* block, const uint16_t* add, const uint16_t* mul, int q, uint32_t rounding) {
    return quantiseFrom(first, block, [=](int i) {
        const uint32_t scaled = static_cast<uint32_t>(magnitudeOf(block[i])) << kMagnitudeFractionBits;
        // The weighting is a fixed-point multiplication whose low 16 bits are dropped. The
        // rounding joins only after it, just before the division by the step.
        const uint32_t weighted = (scaled + add[i]) * mul[i] >> 16;
        // Zero is tested apart, since add[i] and the rounding could otherwise lift it to a level.
        return block[i] == 0 ? 0 : divideByStep(weighted + rounding, q);
    });
}

uint32_t quantIntraMpeg(int16_t* block, const uint16_t* add, const uint16_t* mul, uint8_t q, uint8_t dcScaler) {
    block[0] = quantiseDc(block[0], dcScaler);
    return quantiseMpeg(kFirstAc, block, add, mul, q, intraRounding(q));
}

uint32_t quantInterMpeg(int16_t* block, const uint16_t* add, const uint16_t* mul, uint8_t q) {
    return quantiseMpeg(0, block, add, mul, q, 0);
}

// `halfSteps` is how far into its step a level is reconstructed.
void dequantiseMpeg(int first, int16_t* block, const uint16_t* matrix, int q, int halfSteps) {
    for (int i = first; i < kBlockValues; ++i) {
        // Without this skip, a halfSteps of 1 would turn a zero level into a coefficient.
        if (block[i] == 0) continue;
        // Level -3 counts as 6 half steps in an intra block and 7 in an inter one. The product can
        // pass 32 bits, hence int64_t.
        const int64_t product = int64_t{2 * std::abs(block[i]) + halfSteps} * q * matrix[i];
        block[i] = saturated(withSignOf(block[i], product >> kMatrixFractionBits));
    }
    int sum = 0;
    for (int i = 0; i < kBlockValues; ++i) sum += block[i];
    // Makes the sum of the block odd by flipping the lowest bit of the last coefficient: 4 becomes
    // 5, and 5 becomes 4. An inter block of zeros therefore ends with a 1.
    if (sum % 2 == 0) block[kBlockValues - 1] ^= 1;
}

void dequantIntraMpeg(int16_t* block, const uint16_t* matrix, uint8_t q, uint8_t dcScaler) {
    // Must come before dequantiseMpeg, whose parity sum includes the reconstructed DC.
    block[0] = saturated(block[0] * dcScaler);
    dequantiseMpeg(kFirstAc, block, matrix, q, 0);
}

void dequantInterMpeg(int16_t* block, const uint16_t* matrix, uint8_t q) { dequantiseMpeg(0, block, matrix, q, 1); }

}  // namespace

const QuantIntraH263 quantIntraH263_generic = quantIntraH263;
const QuantInterH263 quantInterH263_generic = quantInterH263;
const QuantInterH263 quantInterH263Dist_generic = quantInterH263Dist;
const DequantIntraH263 dequantIntraH263_generic = dequantIntraH263;
const DequantInterH263 dequantInterH263_generic = dequantInterH263;
const CountNonZero countNonZero64_generic = countNonZero;
const QuantIntraMpeg quantIntraMpeg_generic = quantIntraMpeg;
const QuantInterMpeg quantInterMpeg_generic = quantInterMpeg;
const DequantIntraMpeg dequantIntraMpeg_generic = dequantIntraMpeg;
const DequantInterMpeg dequantInterMpeg_generic = dequantInterMpeg;

}  // namespace qumo::encoder
