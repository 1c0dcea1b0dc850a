/*
 * Portable versions of the kernels that clear a coefficient block, add a residual to a prediction
 * and average two predictions into the picture. They work directly on the caller's memory and keep
 * no state.
 */
#include "mpeg4/motion/block_kernels.h"

#include <algorithm>

#include "framework/saturate.h"
#include "mpeg4/motion/halfpel_kernels.h"

namespace qumo::mpeg4 {

void clearBlock_generic(int16_t* block) { std::fill_n(block, kBlockSize * kBlockSize, 0); }

void addBlockClamped_generic(const int16_t* block, uint8_t* dst, int stride) {
    for (int y = 0; y < kBlockSize; ++y) {
        uint8_t* row = dst + y * stride;
        // The sum can leave the range of a sample: 250 + 20 is stored as 255.
        for (int x = 0; x < kBlockSize; ++x) row[x] = saturateU8(row[x] + block[y * kBlockSize + x]);
    }
}

void averageBidirMacroblock_generic(const BidirPrediction& first, const BidirPrediction& second, int mbX, int mbY,
                                    PlaneTriple picture, int lumaStride) {
    const int chromaStride = lumaStride / 2;
    // For mbX 2, mbY 1 and stride 64 this is 16 * (64 + 2) = 1056, which is row 16, column 32.
    const int luma = kMacroblockSize * (mbY * lumaStride + mbX);
    const int chroma = kBlockSize * (mbY * chromaStride + mbX);
    halfpelAvg2Tap16({first.blocks[0], first.lumaStride}, {second.blocks[0], second.lumaStride}, picture[0] + luma,
                     lumaStride, 0, kMacroblockSize);
    for (int plane = 1; plane <= 2; ++plane) {
        halfpelAvg2Tap8({first.blocks[plane], first.chromaStride}, {second.blocks[plane], second.chromaStride},
                        picture[plane] + chroma, chromaStride, 0, kBlockSize);
    }
}

void noOperation() {}

}  // namespace qumo::mpeg4
