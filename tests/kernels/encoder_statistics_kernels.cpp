/*
 * Checks the encoder's sums, error measures and activity measures, with SIMD kernels held against
 * portable ones or against plain models defined here. The builders at the top of each part return
 * scenarios that draw the arrays or blocks and wrap the call. Value ranges are chosen per family,
 * because some kernels agree with their reference on limited inputs only. Kernels in the first
 * group return their result, while most of the later ones write through two pointers.
 */
#include "kernels/encoder_input.h"

namespace qumo::test {
namespace {

using namespace encoder;

template <class Value = int16_t>
auto twoArrays(int count, int low, int high) {
    return [=](auto kernel, Trial& trial) {
        const Value *a = trial.values<Value>(count, low, high), *b = trial.values<Value>(count, low, high);
        return [=] { return kernel(a, b); };
    };
}

auto oneArray(int count, int low, int high) {
    return [=](auto kernel, Trial& trial) {
        return [kernel, values = trial.values<int16_t>(count, low, high)] { return kernel(values); };
    };
}

// Rounds each pair on its own, halves going up: 3 and 4 give 4, but -3 and -4 give -3, so 3 is
// added. The total wraps at 65536.
template <int Count>
uint32_t sumOfRoundedPairs(const int16_t* a, const int16_t* b) {
    uint32_t sum = 0;
    for (int i = 0; i < Count; ++i) sum += std::abs((a[i] + b[i] + 1) >> 1);
    return sum % 65536;
}

// Halves once, after adding everything up. Two pairs of 1 and 0 give 1 here, where rounding each
// pair would give 2.
template <int Count>
uint32_t halfSumOfPairs(const int16_t* a, const int16_t* b) {
    uint32_t sum = 0;
    for (int i = 0; i < Count; ++i) sum += std::abs(a[i] + b[i]);
    return sum / 2;
}

KERNEL_FAMILIES(encoderCoefficientSums) {
    // The words are unsigned but stay below 32768, where signed and unsigned readings agree.
    family(KERNEL(dotWords64_generic), {KERNEL(dotWords64_mmx)}, twoArrays<uint16_t>(64, 0, 32767));
    // Differences stay within 255, so a square is at most 65025 and fits an unsigned 16-bit word.
    family(KERNEL(ssdCoef16_generic), {KERNEL(ssdCoef16_mmx)}, twoArrays(16, -128, 127));
    family(KERNEL(ssdCoef64_generic), {KERNEL(ssdCoef64_mmx)}, twoArrays(64, -128, 127));
    // The sse2 kernel gets far wider inputs than the mmx one. A difference can reach 32768, one
    // past int16_t, yet wrapped to -32768 it still has the same square.
    family(KERNEL(ssdCoef64_generic), {KERNEL(ssdCoef64_sse2)}, twoArrays(64, -16384, 16384));
    family(KERNEL(ssdCoef256_generic), {KERNEL(ssdCoef256_mmx)}, twoArrays(256, -128, 127));
    family(KERNEL(energyCoef16_generic), {KERNEL(energyCoef16_mmx)}, oneArray(16, -255, 255));
    family(KERNEL(energyCoef64_generic), {KERNEL(energyCoef64_sse2)}, oneArray(64, INT16_MIN, INT16_MAX));
    family(KERNEL(meanAbsDev256_generic), {KERNEL(meanAbsDev256_sse)}, oneArray(256, 0, 255));
    family(model(halfSumOfPairs<256>), {KERNEL(sumAbsPair256_generic)}, twoArrays(256, INT16_MIN, INT16_MAX));
    family(model(halfSumOfPairs<384>), {KERNEL(sumAbsPair384_generic)}, twoArrays(384, INT16_MIN, INT16_MAX));
    // A pair plus its rounding 1 fits 16 bits: 16383 + 16383 + 1 = 32767. The generic kernels
    // above halve the whole sum, so they follow another model and take the full range.
    family(model(sumOfRoundedPairs<256>), {KERNEL(sumAbsPair256_sse)}, twoArrays(256, -16384, 16383));
    family(model(sumOfRoundedPairs<384>), {KERNEL(sumAbsPair384_sse)}, twoArrays(384, -16384, 16383));
}

template <class Second = uint32_t>
auto twoBlocks(int size) {
    return [=](auto kernel, Trial& trial) {
        const Rows cur = randomRows(trial, size, size), ref = randomRows(trial, size, size);
        // Both outputs start out nonzero, so a kernel that adds to them instead of setting them
        // gives a different result.
        auto* first = trial.values<uint32_t>(1, 1, 99);
        auto* second = trial.values<Second>(1, 1, 99);
        return [=] { kernel(cur.origin, cur.stride, ref.origin, ref.stride, first, second); };
    };
}

auto coefficientBlocks(int blocks, int bound) {
    return [=](auto kernel, Trial& trial) {
        const int16_t* values = trial.values<int16_t>(64 * blocks, -bound, bound);
        uint32_t* results = trial.values<uint32_t>(2, 1, 99);
        return [=] { kernel(values, results, results + 1); };
    };
}

// The second block goes unused; it is there so that the signature matches the one twoBlocks calls.
void plainMeanDeviation(Pixels src, int stride, Pixels, int, uint32_t* mean, uint32_t* deviation) {
    // Starting at 128 rounds the mean to nearest: samples adding up to 384 give 512 / 256 = 2. The
    // deviation below relies on the same rounded mean.
    int sum = 128;
    for (int i = 0; i < 256; ++i) sum += src[i / 16 * stride + i % 16];
    *mean = sum / 256;
    *deviation = 0;
    for (int i = 0; i < 256; ++i) *deviation += std::abs(src[i / 16 * stride + i % 16] - sum / 256);
}

auto clampedDifferences(Pixels a, int aStride, Pixels b, int bStride) {
    // A difference of 190 counts as 127. The result holds just the pointers, so both blocks must
    // outlive it.
    return [=](int x, int y) { return std::clamp(a[y * aStride + x] - b[y * bStride + x], -128, 127); };
}

// What a sample adds to a gradient: its distances from its neighbours to the right and below.
template <class Values>
int distancesAt(Values at, int x, int y, int size) {
    // In the last column or row the neighbour is the sample itself, which adds 0 and keeps the
    // read inside the block.
    return std::abs(at(std::min(x + 1, size - 1), y) - at(x, y)) +
           std::abs(at(x, std::min(y + 1, size - 1)) - at(x, y));
}

void plainSsdGrad8x8(Pixels cur, int curStride, Pixels ref, int refStride, uint32_t* activity, uint32_t* ssd) {
    const auto error = clampedDifferences(cur, curStride, ref, refStride);
    *activity = *ssd = 0;
    for (int i = 0; i < 64; ++i) {
        *activity += distancesAt(error, i % 8, i / 8, 8);
        *ssd += error(i % 8, i / 8) * error(i % 8, i / 8);
    }
}

void plainDiffGrad(Pixels first, int firstStride, Pixels second, int secondStride, uint32_t* gradient, int32_t* sum) {
    // The order is second minus first, which decides the sign of the sum; the gradient is built
    // from the clamped values too.
    const auto difference = clampedDifferences(second, secondStride, first, firstStride);
    int halves[2] = {};
    *sum = 0;
    for (int i = 0; i < 256; ++i) {
        // Columns 0 to 7 and 8 to 15 are summed apart, since each half is capped at 32767 before
        // they are added. The step from column 7 to 8 counts towards the left half.
        halves[i % 16 / 8] += distancesAt(difference, i % 16, i / 16, 16);
        *sum += difference(i % 16, i / 16);
    }
    *gradient = std::min(halves[0], 32767) + std::min(halves[1], 32767);
}

KERNEL_FAMILIES(encoderActivities) {
    familyOf(plainMeanDeviation, KERNEL(meanDev16x16_generic), {KERNEL(meanDev16x16_mmx), KERNEL(meanDev16x16_sse)},
             twoBlocks(16));
    family(KERNEL(ssdGrad16x16_generic), {KERNEL(ssdGrad16x16_sse2)}, twoBlocks(16));
    family(model(plainSsdGrad8x8), {KERNEL(ssdGrad8x8_generic)}, twoBlocks(8));
    // The sum can be negative, hence the signed second output.
    family(model(plainDiffGrad), {KERNEL(diffGrad16x16_sse2)}, twoBlocks<int32_t>(16));
    family(KERNEL(energyActivity8x8_generic), {KERNEL(energyActivity8x8_sse2)}, coefficientBlocks(1, 1092));
    family(KERNEL(gradActivity_generic), {KERNEL(gradActivity_sse2)}, coefficientBlocks(6, 182));
    family(KERNEL(maskWeights8x8_generic), {KERNEL(maskWeights8x8_mmx)}, [](auto kernel, Trial& trial) {
        const Rows ring = randomRows(trial, 10, 10);
        uint16_t *table = trial.zeros<uint16_t>(256), *out = trial.zeros<uint16_t>(64);
        // All 256 entries differ, the last one wrapping to 0, so a lookup at the wrong index
        // changes the output.
        for (int range = 0; range < 256; ++range) table[range] = 257 * range + 1;
        // The pointer skips the first row and column, leaving a border of one sample around the
        // 8x8 block for its neighbours.
        return [=] { kernel(ring.origin + ring.stride + 1, ring.stride, table, out); };
    });
}

}  // namespace
}  // namespace qumo::test
