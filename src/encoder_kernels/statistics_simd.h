// The SIMD families of statistics.h, but for the activities.
#pragma once

#include "encoder_kernels/statistics.h"
#include "encoder_kernels/vector_block.h"

namespace qumo::encoder {
namespace {

// Finds the ranges a row at a time and looks them up one by one at the end. Each row's extremes
// are worked out once and serve up to three windows, so only the row below is new in each step.
// Rows -1 and 8 are read, as are columns -1 and 8.
template <class Vec>
void maskWeights(const uint8_t* src, int stride, const uint16_t* table, uint16_t* out) {
    struct Extremes {
        Vec smallest, largest;
    };
    const auto merge = [](Extremes a, Extremes b, Extremes c) {
        return Extremes{minU8(minU8(a.smallest, b.smallest), c.smallest),
                        maxU8(maxU8(a.largest, b.largest), c.largest)};
    };
    const VectorBlock<Vec, kBlockSize> block{src, stride};
    // Loads the row at three offsets, so that lane x holds the extremes of samples x - 1 to x + 1.
    const auto across = [=](int y) {
        const auto at = [=](int x) { return Extremes{block(x, y), block(x, y)}; };
        return merge(at(-1), at(0), at(1));
    };

    uint8_t ranges[kBlockValues];
    Extremes above = across(-1);
    Extremes here = across(0);
    for (int y = 0; y < kBlockSize; ++y) {
        const Extremes below = across(y + 1);
        const Extremes window = merge(above, here, below);
        // No lane can borrow, as the largest is at least the smallest.
        sub8(window.largest, window.smallest).store(ranges + y * kBlockSize, kBlockSize);
        above = here;
        here = below;
    }
    for (int i = 0; i < kBlockValues; ++i) out[i] = table[ranges[i]];
}

// `term` gives 32-bit lanes for the vector of values at an index.
template <class Vec, int Count, class Term>
uint32_t sumOfLanes(Term term) {
    Vec sums = Vec::zero();
    // Count must be a multiple of the words in a vector, or the last load reads past the values.
    for (int i = 0; i < Count; i += kWords<Vec>) sums = add32(sums, term(i));
    return sumLanes32(sums);
}

template <class Vec>
uint32_t dotWords(const uint16_t* a, const uint16_t* b) {
    return sumOfLanes<Vec, kBlockValues>([=](int i) { return mulAddPairs(Vec::load(a + i), Vec::load(b + i)); });
}

// How much of each square is kept: for a difference of 300, Whole adds 90000 and Low16Bits adds
// 24464.
enum class Squares { Whole, Low16Bits };

template <Squares Kept, class Vec>
Vec addSquarePairs(Vec values) {
    // The low halves are paired as unsigned, since a square such as 40000 has its top bit set.
    return Kept == Squares::Whole ? mulAddPairs(values, values) : addPairsU16(mulLow16(values, values));
}

template <class Vec, int Count, Squares Kept>
uint32_t ssdCoef(const int16_t* a, const int16_t* b) {
    return sumOfLanes<Vec, Count>(
        [=](int i) { return addSquarePairs<Kept>(sub16(Vec::load(a + i), Vec::load(b + i))); });
}

template <class Vec, int Count, Squares Kept>
uint32_t energyCoef(const int16_t* values) {
    return sumOfLanes<Vec, Count>([=](int i) { return addSquarePairs<Kept>(Vec::load(values + i)); });
}

template <class Vec>
uint32_t meanAbsDev(const int16_t* values) {
    Vec totals = Vec::zero();
    // For values up to 255 the totals stay clear of saturation: with four lanes, each takes 64
    // values and reaches 16320 at most.
    for (int i = 0; i < kMacroblockSamples; i += kWords<Vec>) totals = addSatU16(totals, Vec::load(values + i));
    const uint32_t mean = sumLanesU16(totals) / kMacroblockSamples;
    const Vec flat = Vec::splat8(mean < UINT8_MAX ? mean : UINT8_MAX);

    VectorSad<Vec> deviation;
    // Each step packs two vectors of words into one of bytes, and so advances by kBytes values.
    for (int i = 0; i < kMacroblockSamples; i += Vec::kBytes) {
        deviation.add(packU8(Vec::load(values + i), Vec::load(values + i + kWords<Vec>)), flat);
    }
    return deviation.total();
}

template <class Vec, int Count>
uint32_t sumAbsPair(const int16_t* a, const int16_t* b) {
    Vec sums = Vec::zero();
    for (int i = 0; i < Count; i += kWords<Vec>) {
        // The unsigned average differs from the signed one in its top bit alone.
        const Vec average = shiftRightS16(shiftLeft16(averageU16(Vec::load(a + i), Vec::load(b + i)), 1), 1);
        // The absolute value as the larger of x and -x. The average lies in -16384 to 16383, so
        // the negation cannot overflow.
        sums = add16(sums, maxS16(average, sub16(Vec::zero(), average)));
    }
    // Lanes may have wrapped, but each is right modulo 65536, so the masked total is too, whatever
    // the number of lanes.
    return sumLanesU16(sums) & UINT16_MAX;
}

}  // namespace
}  // namespace qumo::encoder
