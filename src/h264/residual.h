// The residual of a macroblock. Each block is added to the prediction in the picture as soon as it has been read.
#pragma once

#include <optional>

#include "h264/slice_context.h"

namespace qumo::h264 {

enum class ChromaPattern : uint8_t { None, DcOnly, DcAndAc };

struct BlockPattern {
    uint8_t luma;  // a bit for each quadrant that has coefficients
    ChromaPattern chroma;

    bool hasQuadrant(int quadrant) const { return (luma >> quadrant & 1) != 0; }
};

// Reads coded_block_pattern and, unless that is empty, mb_qp_delta.
std::optional<BlockPattern> readCodedBlockPattern(SliceContext& slice);

[[nodiscard]] bool readQpDelta(SliceContext& slice);

// One whole 4x4 block, by its raster index.
[[nodiscard]] bool decodeLumaBlock(SliceContext& slice, int index);

[[nodiscard]] bool decodeIntra16x16Luma(SliceContext& slice, bool hasAc);
[[nodiscard]] bool decodeChromaResidual(SliceContext& slice, ChromaPattern pattern);

// All that follows the motion vectors of an inter macroblock.
[[nodiscard]] bool decodeInterMbResidual(SliceContext& slice);

}  // namespace qumo::h264
