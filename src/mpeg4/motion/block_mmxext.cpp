/*
 * Instantiates the shared bidirectional averaging template for extended MMX, passing every
 * argument through unchanged and adding no logic.
 */
#include "framework/simd/mmxext.h"
#include "mpeg4/motion/block_simd.h"

namespace qumo::mpeg4 {

void averageBidirMacroblock_mmxext(const BidirPrediction& first, const BidirPrediction& second, int mbX, int mbY,
                                   PlaneTriple picture, int lumaStride) {
    averageBidirMacroblock<simd::MmxExt>(first, second, mbX, mbY, picture, lumaStride);
}

}  // namespace qumo::mpeg4
