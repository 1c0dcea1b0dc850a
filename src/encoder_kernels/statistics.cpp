/*
 * Computes block statistics in plain C++, as the results that the SIMD kernels are held to. Most
 * kernels reduce to sumOf, which adds a term per index, while forArea walks the ones that read
 * samples through a stride. ssdGrad first stores clamped differences block by block, then passes
 * them to energyActivity, which does the measuring. The constants at the end are the only way out
 * for the templates, one instantiation to a name.
 */
#include "encoder_kernels/statistics.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "encoder_kernels/mean_deviation.h"
#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

// Multiplies as unsigned, since the square of a 16-bit difference can pass the range of int: 65535
// squared is 4294836225. A negative value still comes out right modulo 2^32, so -3 gives 9.
uint32_t square(int value) { return static_cast<uint32_t>(value) * static_cast<uint32_t>(value); }

template <int Count, class Term>
uint32_t sumOf(Term term) {
    uint32_t sum = 0;
    for (int i = 0; i < Count; ++i) sum += term(i);
    return sum;
}

// `out` is packed, eight entries to a row whatever the stride. The table needs an entry for each
// range from 0 to 255.
void maskWeights(const uint8_t* src, int stride, const uint16_t* table, uint16_t* out) {
    constexpr int kWindow = 3;
    forArea<SampleBlock>(kBlockSize, kBlockSize, [=](int x, int y) {
        // blockRange takes the top left corner of its window, hence the step back by one: sample
        // (0, 0) covers -1 to 1 both ways.
        out[y * kBlockSize + x] = table[blockRange(sampleAt(src, stride, x - 1, y - 1), stride, kWindow)];
    });
}

uint32_t dotWords(const uint16_t* a, const uint16_t* b) {
    // Widened before the product, because two uint16_t would be promoted to int and 65535 * 65535
    // overflows it.
    return sumOf<kBlockValues>([=](int i) { return uint32_t{a[i]} * b[i]; });
}

template <int Count>
uint32_t ssdCoef(const int16_t* a, const int16_t* b) {
    return sumOf<Count>([=](int i) { return square(a[i] - b[i]); });
}

template <int Count>
uint32_t energyCoef(const int16_t* values) {
    return sumOf<Count>([=](int i) { return square(values[i]); });
}

uint32_t meanAbsDev(const int16_t* values) {
    // The shift divides by the 256 samples and rounds towards minus infinity, so a total of -1 has
    // a mean of -1, where a division would give 0.
    const int mean = std::accumulate(values, values + kMacroblockSamples, 0) >> 8;
    return sumOf<kMacroblockSamples>([=](int i) { return std::abs(values[i] - mean); });
}

template <int Count>
uint32_t sumAbsPair(const int16_t* a, const int16_t* b) {
    // Halved once, after the sum: two pairs of 1 give 1, not 0.
    return sumOf<Count>([=](int i) { return std::abs(a[i] + b[i]); }) / 2;
}

template <int Blocks>
void energyActivity(const int16_t* blocks, uint32_t* activity, uint32_t* energy) {
    uint32_t sum = 0;
    for (const int16_t* block = blocks; block < blocks + Blocks * kBlockValues; block += kBlockValues) {
        for (const int16_t* row = block; row < block + kBlockValues; row += kBlockSize) {
            // Seven distances to a row, because the value after the eighth belongs to the next
            // row.
            sum += sumOf<kBlockSize - 1>([=](int x) { return std::abs(row[x + 1] - row[x]); });
        }
        sum += sumOf<kBlockValues - kBlockSize>([=](int i) { return std::abs(block[i + kBlockSize] - block[i]); });
    }
    *activity = sum;
    *energy = energyCoef<Blocks * kBlockValues>(blocks);
}

template <int Size, int Lowest, int Highest>
void ssdGrad(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, uint32_t* activity, uint32_t* ssd) {
    int16_t errors[Size * Size];
    // Rows of eight, each column of blocks after the one to its left, are the blocks one after another.
    for (int left = 0; left < Size; left += kBlockSize) {
        forArea<SampleBlock>(kBlockSize, Size, [&](int x, int y) {
            const int error = *sampleAt(cur, curStride, left + x, y) - *sampleAt(ref, refStride, left + x, y);
            // With `left` at 8 in a 16x16 area, (3, 9) goes to 128 + 72 + 3 = 203, which is row 1,
            // column 3 of the fourth block.
            errors[left * Size + y * kBlockSize + x] = static_cast<int16_t>(std::clamp(error, Lowest, Highest));
        });
    }
    energyActivity<Size * Size / kBlockValues>(errors, activity, ssd);
}

}  // namespace

uint8_t blockRange(const uint8_t* samples, int stride, int n) {
    // Starting from the opposite extremes lets the first sample set both, so n must be at least 1.
    uint8_t smallest = UINT8_MAX;
    uint8_t largest = 0;
    forArea<SampleBlock>(n, n, [&](int x, int y) {
        smallest = std::min(smallest, *sampleAt(samples, stride, x, y));
        largest = std::max(largest, *sampleAt(samples, stride, x, y));
    });
    return static_cast<uint8_t>(largest - smallest);
}

const MaskWeights maskWeights8x8_generic = maskWeights;
const DotWords dotWords64_generic = dotWords;
const PairMetric ssdCoef16_generic = ssdCoef<16>;
const PairMetric ssdCoef64_generic = ssdCoef<64>;
const PairMetric ssdCoef256_generic = ssdCoef<256>;
const ValueMetric energyCoef16_generic = energyCoef<16>;
const ValueMetric energyCoef64_generic = energyCoef<64>;
const ValueMetric meanAbsDev256_generic = meanAbsDev;
const PairMetric sumAbsPair256_generic = sumAbsPair<256>;
const PairMetric sumAbsPair384_generic = sumAbsPair<384>;
const BlockStatistics meanDev16x16_generic = meanDeviation<SampleSad>;
// Differences of samples lie within these bounds, so the clamp acts in the 8x8 kernel alone, where
// 200 becomes 127.
const BlockStatistics ssdGrad16x16_generic = ssdGrad<16, -UINT8_MAX, UINT8_MAX>;
const BlockStatistics ssdGrad8x8_generic = ssdGrad<8, INT8_MIN, INT8_MAX>;
const EnergyActivity energyActivity8x8_generic = energyActivity<1>;
const EnergyActivity gradActivity_generic = energyActivity<kMacroblockBlocks>;

}  // namespace qumo::encoder
