// The family of interlace.h, at any instruction level.
#pragma once

#include "encoder_kernels/interlace.h"
#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

// Block::average makes the averages, and the SAD meets the threshold as a Threshold.
template <class Measure, class Block = typename Measure::Block, class Threshold = int>
void interlaceFilter(const uint8_t* src, int stride, uint8_t* dst, int threshold, int h) {
    for (int y = 0; y < kMacroblockSize; ++y) {
        for (int left = 0; left < kMacroblockSize; left += kBlockSize, dst += kBlockSize) {
            const auto row = [=](int down) { return Block{sampleAt(src, stride, left, y + down), stride}; };
            const auto combing = [=] {
                return static_cast<Threshold>(
                    measureArea<Measure>(kBlockSize, 1, averageOf<R0>(row(0), row(2)), row(1)));
            };
            const auto write = [=](auto samples) {
                forArea<Block>(kBlockSize, 1, [=](int x, int) { Block::store(dst + x, samples(x, 0)); });
            };
            if (y >= h || combing() < static_cast<Threshold>(threshold)) {
                write(row(0));
            } else {
                write(averageOf<R0>(row(0), row(1)));
            }
        }
    }
}

}  // namespace
}  // namespace qumo::encoder
