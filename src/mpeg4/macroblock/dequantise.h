// Inverse quantisation. Nothing saturates: a result out of range keeps its low 16 bits.
#pragma once

#include <cstdint>

#include "mpeg4/core/macroblock.h"
#include "mpeg4/tables/quantisation.h"

namespace qumo::mpeg4 {

// One level of an inter block, by the H.263 method. A level of 0, which only an escape can send, counts as negative.
constexpr int16_t dequantH263Level(int level, int quantiser) {
    const int offset = (quantiser - 1) | 1;
    return static_cast<int16_t>(2 * quantiser * level + (level > 0 ? offset : -offset));
}

// The same by the matrix method.
constexpr int16_t dequantMpegInterLevel(int level, int quantiser, int weight) {
    const int product = weight * quantiser * (2 * level + (level > 0 ? 1 : -1));
    return static_cast<int16_t>((product + (level < 0 ? 15 : 0)) >> 4);
}

// Mismatch control makes the sum of a block odd. Bit 0 of `parity` is that of the sum.
inline void controlMismatch(CoefficientBlock& block, int parity) {
    block.back() = static_cast<int16_t>(block.back() ^ (~parity & 1));
}

// Both take an intra block whose DC is already scaled.
void dequantH263(CoefficientBlock& block, int quantiser);
void dequantMpegIntra(CoefficientBlock& block, int quantiser, const QuantMatrix& matrix);

}  // namespace qumo::mpeg4
