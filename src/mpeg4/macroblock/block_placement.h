// Where the blocks of the current macroblock lie in the picture being reconstructed.
#pragma once

#include <cstdint>

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

struct BlockAddress {
    uint8_t* samples;
    int stride;
};

// With field DCT, blocks 0 and 1 hold the macroblock's even lines and blocks 2 and 3 its odd lines.
inline BlockAddress blockAddress(const DecoderState& state, int blockIndex) {
    const Macroblock& mb = state.mb;
    if (blockIndex >= kLumaBlocks) {
        const int stride = state.geometry.chromaStride;
        return {state.decodePicture[blockIndex - kLumaBlocks + 1] + 8 * (mb.y * stride + mb.x), stride};
    }
    const int stride = state.geometry.lumaStride;
    uint8_t* const top = state.decodePicture[0] + 16 * (mb.y * stride + mb.x) + 8 * (blockIndex & 1);
    const int lower = blockIndex >> 1;
    return mb.fieldDct ? BlockAddress{top + lower * stride, 2 * stride}
                       : BlockAddress{top + 8 * lower * stride, stride};
}

// Adds coefficientBlock, already transformed, to the prediction.
inline void addResidualBlock(DecoderInstance& instance, int blockIndex) {
    const BlockAddress target = blockAddress(instance.state, blockIndex);
    instance.kernels->addBlockClamped(instance.coefficientBlock.data(), target.samples, target.stride);
}

// Transforms coefficientBlock into the samples of an intra block.
inline void putIntraBlock(DecoderInstance& instance, int blockIndex) {
    const BlockAddress target = blockAddress(instance.state, blockIndex);
    instance.dsp->idctPut8x8(instance.coefficientBlock.data(), target.samples, target.stride);
}

}  // namespace qumo::mpeg4
