// The meanDev16x16 family of statistics.h, at any instruction level.
#pragma once

#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

// The sum of the samples is their SAD against black.
template <class Measure, class Block = typename Measure::Block>
void meanDeviation(const uint8_t* src, int stride, const uint8_t* /*ref*/, int /*refStride*/, uint32_t* meanOut,
                   uint32_t* devOut) {
    const auto distanceFrom = [=](uint32_t level) {
        const auto flat = [value = Block::flat(level)](int, int) { return value; };
        return measureArea<Measure>(kMacroblockSize, kMacroblockSize, Block{src, stride}, flat);
    };
    const uint32_t rounded = (distanceFrom(0) + kMacroblockSamples / 2) / kMacroblockSamples;
    *meanOut = rounded;
    *devOut = distanceFrom(rounded);
}

}  // namespace
}  // namespace qumo::encoder
