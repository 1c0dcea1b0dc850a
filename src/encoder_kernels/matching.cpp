/*
 * Compares a block with its reference one sample at a time, through SampleBlock. Most of the
 * constants point to instantiations of the templates in matching_families.h, each with its
 * measure, size and rounding fixed at compile time. The two functions that take their width and
 * height at run time call measureArea directly, and the weighted measure sums its own products.
 * The kernels share no state, so they can be called in any order.
 */
#include "encoder_kernels/matching.h"

#include "encoder_kernels/matching_families.h"

namespace qumo::encoder {
namespace {

uint32_t ssdWeighted8x8(const uint8_t* a, const uint8_t* b, int aStride, int bStride, const uint8_t* weights) {
    uint32_t sum = 0;
    forArea<SampleBlock>(kBlockSize, kBlockSize, [&](int x, int y) {
        const int difference = *sampleAt(a, aStride, x, y) - *sampleAt(b, bStride, x, y);
        // The largest term, 255 * 255 * 255 = 16581375, fits an int, and 64 of them make
        // 1061208000, which fits the 32-bit sum.
        sum += *sampleAt(weights, bStride, x, y) * difference * difference;
    });
    // Adding half the divisor first rounds to nearest: a sum of 95 gives 127 / 64 = 1, and a sum
    // of 96 gives 128 / 64 = 2.
    return (sum + kBlockValues / 2) / kBlockValues;
}

}  // namespace

uint32_t sadBlockWxH(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int w, int h) {
    return measureArea<SampleSad>(w, h, SampleBlock{cur, curStride}, SampleBlock{ref, refStride});
}

uint32_t sadBiBlockWxH(const uint8_t* cur, int curStride, const uint8_t* a, int aStride, const uint8_t* b, int bStride,
                       int w, int h) {
    // R0 rounds halves up, so samples 3 and 4 average to 4.
    const auto average = averageOf<R0>(SampleBlock{a, aStride}, SampleBlock{b, bStride});
    return measureArea<SampleSad>(w, h, SampleBlock{cur, curStride}, average);
}

const Sad sad16x16_generic = match<SampleSad, 16, 16>;
const Sad sad16x8_generic = match<SampleSad, 16, 8>;
const Sad sad8x16_generic = match<SampleSad, 8, 16>;
const Sad sad8x8_generic = match<SampleSad, 8, 8>;
const Sad sad8x4_generic = match<SampleSad, 8, 4>;
const Sad sad4x8_generic = match<SampleSad, 4, 8>;
const Sad sad4x4_generic = match<SampleSad, 4, 4>;
// The same instantiation as sad8x8_generic, so a change to match reaches both.
const Sad meSad8x8_generic = match<SampleSad, 8, 8>;
const SadRows meSad16xH_generic = matchRows<SampleSad, 16>;

const SadBi sadBi16x16_generic = matchBi<SampleSad, 16, 16>;
const SadBi sadBi16x8_generic = matchBi<SampleSad, 16, 8>;
const SadBi sadBi8x16_generic = matchBi<SampleSad, 8, 16>;
const SadBi sadBi8x8_generic = matchBi<SampleSad, 8, 8>;
const SadBi sadBi8x4_generic = matchBi<SampleSad, 8, 4>;
const SadBi sadBi4x8_generic = matchBi<SampleSad, 4, 8>;
const SadBi sadBi4x4_generic = matchBi<SampleSad, 4, 4>;

const SadAvg sadAvg16xH_r0_generic = matchAverage<SampleSad, 16, R0>;
const SadAvg sadAvg16xH_r1_generic = matchAverage<SampleSad, 16, R1>;
const SadAvg sadAvg8xH_r0_generic = matchAverage<SampleSad, 8, R0>;
const SadAvg sadAvg8xH_r1_generic = matchAverage<SampleSad, 8, R1>;
const SadAvg4 sadAvg4_16xH_r0_generic = matchAverage4<SampleSad, R0>;
const SadAvg4 sadAvg4_16xH_r1_generic = matchAverage4<SampleSad, R1>;

const HpelMetric sadHpel16x16_r0_generic = matchHalfSamples<SampleSad, 16, 16, R0>;
const HpelMetric sadHpel16x16_r1_generic = matchHalfSamples<SampleSad, 16, 16, R1>;
const HpelMetric ssdHpel16x16_r0_generic = matchHalfSamples<SampleSsd, 16, 16, R0>;
const HpelMetric ssdHpel16x16_r1_generic = matchHalfSamples<SampleSsd, 16, 16, R1>;
const HpelMetric sadHpel16x8_r0_generic = matchHalfSamples<SampleSad, 16, 8, R0>;
const HpelMetric sadHpel16x8_r1_generic = matchHalfSamples<SampleSad, 16, 8, R1>;
const HpelMetric ssdHpel16x8_r0_generic = matchHalfSamples<SampleSsd, 16, 8, R0>;
const HpelMetric ssdHpel16x8_r1_generic = matchHalfSamples<SampleSsd, 16, 8, R1>;
// The 8x8 metrics ask for Zero, so a mode outside 0 to 3 returns before any sample is compared.
// The 16-wide ones above keep the default, Full.
const HpelMetric sadHpel8x8_r0_generic = matchHalfSamples<SampleSad, 8, 8, R0, OtherModes::Zero>;
const HpelMetric sadHpel8x8_r1_generic = matchHalfSamples<SampleSad, 8, 8, R1, OtherModes::Zero>;
const HpelMetric ssdHpel8x8_r0_generic = matchHalfSamples<SampleSsd, 8, 8, R0, OtherModes::Zero>;
const HpelMetric ssdHpel8x8_r1_generic = matchHalfSamples<SampleSsd, 8, 8, R1, OtherModes::Zero>;

const SsdPix ssdPix8x8_generic = matchPixels8x8<SampleSsd>;
const SsdWeighted ssdWeighted8x8_generic = ssdWeighted8x8;

}  // namespace qumo::encoder
