// The families of matching.h, for any measure at any instruction level.
#pragma once

#include "encoder_kernels/matching.h"
#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

// The row count is a run-time argument here, for blocks of varying height; match takes it as a
// template argument.
template <class Measure, int Width, class Block = typename Measure::Block>
uint32_t matchRows(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int rows) {
    return measureArea<Measure>(Width, rows, Block{cur, curStride}, Block{ref, refStride});
}

template <class Measure, int Width, int Height, class Block = typename Measure::Block>
uint32_t match(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride) {
    return measureArea<Measure>(Width, Height, Block{cur, curStride}, Block{ref, refStride});
}

template <class Measure>
uint32_t matchPixels8x8(const uint8_t* a, const uint8_t* b, int aStride, int bStride) {
    // Callers pass both pointers and then both strides, while match wants each pointer followed by
    // its own stride.
    return match<Measure, kBlockSize, kBlockSize>(a, aStride, b, bStride);
}

template <class Measure, int Width, RoundingControl R, class Block = typename Measure::Block>
uint32_t matchAverage(const uint8_t* cur, int curStride, const uint8_t* a, const uint8_t* b, int aStride, int bStride,
                      int h) {
    // averageOf gives a callable, so the averages are made as measureArea reaches each position
    // and need no buffer.
    return measureArea<Measure>(Width, h, Block{cur, curStride}, averageOf<R>(Block{a, aStride}, Block{b, bStride}));
}

// Flatten asks the compiler to inline the calls below into each instantiation. The rounding is
// fixed at R0, and the strides are regrouped for matchAverage.
template <class Measure, int Width, int Height>
[[gnu::flatten]] uint32_t matchBi(const uint8_t* cur, int curStride, const uint8_t* a, int aStride, const uint8_t* b,
                                  int bStride) {
    return matchAverage<Measure, Width, R0>(cur, curStride, a, b, aStride, bStride, Height);
}

template <class Measure, RoundingControl R, class Block = typename Measure::Block>
uint32_t matchAverage4(const uint8_t* cur, int curStride, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                       const uint8_t* d, int aStride, int bStride, int cStride, int dStride, int h) {
    const auto average = averageOf<R>(Block{a, aStride}, Block{b, bStride}, Block{c, cStride}, Block{d, dStride});
    return measureArea<Measure>(kMacroblockSize, h, Block{cur, curStride}, average);
}

// What a half-sample metric makes of a mode outside 0 to 3.
enum class OtherModes { Full, Diagonal, Zero };

template <class Measure, int Width, int Height, RoundingControl R, OtherModes Other = OtherModes::Full,
          class Block = typename Measure::Block>
uint32_t matchHalfSamples(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int dx, int dy) {
    HalfSampleMode mode = halfSampleMode(dx, dy);
    // Relies on Diagonal being the last of the four valid modes.
    if (mode > HalfSampleMode::Diagonal) {
        // With Full neither branch is compiled in, and the mode goes on unchanged to
        // withHalfSamples, which then predicts from the full-sample position.
        if constexpr (Other == OtherModes::Zero) return 0;
        if constexpr (Other == OtherModes::Diagonal) mode = HalfSampleMode::Diagonal;
    }
    // The lambda is generic so that the prediction of each mode can have its own type. The mode is
    // settled once, before the loop over the samples.
    return withHalfSamples<Block, R>(ref, refStride, mode, [=](auto prediction) {
        return measureArea<Measure>(Width, Height, Block{cur, curStride}, prediction);
    });
}

}  // namespace
}  // namespace qumo::encoder
