// The reconstruction kernels over any vector type.
#pragma once

#include <utility>

#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/halfpel_simd.h"

namespace qumo::mpeg4 {
namespace {

// Spelt out store by store: as a loop, the compiler makes it a string instruction, which is slow to start.
template <class Vec>
void clearBlock(int16_t* block) {
    constexpr int kStep = Vec::kBytes / 2;
    const Vec zero = Vec::zero();
    // Each store clears kStep coefficients: a 16-byte vector gives 8 per store and 8 stores for
    // the 64 coefficients, an 8-byte one 4 and 16.
    [&]<int... Index>(std::integer_sequence<int, Index...>) { (zero.store(block + Index * kStep), ...); }
    (std::make_integer_sequence<int, kBlockSize * kBlockSize / kStep>{});
    Vec::leave();
}

template <class Vec>
void addBlockClamped(const int16_t* block, uint8_t* dst, int stride) {
    for (int y = 0; y < kBlockSize; ++y) {
        const int16_t* residual = block + y * kBlockSize;
        const Vec samples = Vec::load(dst + y * stride, kBlockSize);
        // The saturating add keeps a large residual from wrapping to the other sign before packU8
        // limits the sum to 0..255: 250 + 20 ends as 255, and 10 - 30 as 0.
        const Vec low = addSatS16(simd::widenLow(samples), Vec::load(residual));
        Vec high = low;
        // An 8-byte vector holds only four 16-bit lanes, so the right half of the row needs its
        // own add. A wider one already has all eight samples in `low`, and `high` merely fills the
        // half of the packed result that is not stored.
        if constexpr (Vec::kBytes == kBlockSize)
            high = addSatS16(simd::widenHigh(samples), Vec::load(residual + kBlockSize / 2));
        packU8(low, high).store(dst + y * stride, kBlockSize);
    }
    Vec::leave();
}

template <class Vec>
void averageBidirMacroblock(const BidirPrediction& first, const BidirPrediction& second, int mbX, int mbY,
                            PlaneTriple picture, int lumaStride) {
    const int chromaStride = lumaStride / 2;
    // Offset of the macroblock's first sample: mbX = 2, mbY = 1 lies 16 rows down and 32 samples
    // right. Chroma moves by half as much in each direction, on a stride taken to be half of
    // luma's.
    const int luma = kMacroblockSize * (mbY * lumaStride + mbX);
    const int chroma = kBlockSize * (mbY * chromaStride + mbX);
    averageRows<Vec, kMacroblockSize, 0>(first.blocks[0], first.lumaStride, second.blocks[0], second.lumaStride,
                                         picture[0] + luma, lumaStride, kMacroblockSize);
    for (int plane = 1; plane <= 2; ++plane) {
        averageRows<Vec, kBlockSize, 0>(first.blocks[plane], first.chromaStride, second.blocks[plane],
                                        second.chromaStride, picture[plane] + chroma, chromaStride, kBlockSize);
    }
}

}  // namespace
}  // namespace qumo::mpeg4
