/*
 * Instantiates the block templates for SSE2, giving each a plain function that other translation
 * units can call. The templates themselves sit in an unnamed namespace, so they are private to
 * this one.
 */
#include "framework/simd/sse2.h"
#include "mpeg4/motion/block_simd.h"

namespace qumo::mpeg4 {

void clearBlock_sse2(int16_t* block) { clearBlock<simd::Sse2>(block); }

void addBlockClamped_sse2(const int16_t* block, uint8_t* dst, int stride) {
    addBlockClamped<simd::Sse2>(block, dst, stride);
}

void averageBidirMacroblock_sse2(const BidirPrediction& first, const BidirPrediction& second, int mbX, int mbY,
                                 PlaneTriple picture, int lumaStride) {
    averageBidirMacroblock<simd::Sse2>(first, second, mbX, mbY, picture, lumaStride);
}

}  // namespace qumo::mpeg4
