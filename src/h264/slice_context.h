// Where the decoding of a slice stands: shared by the steps of the macroblock layer.
#pragma once

#include <array>
#include <cstdint>

#include "framework/dsp_table.h"
#include "framework/padded_picture.h"
#include "framework/rbsp_reader.h"
#include "h264/kernels/kernel_table.h"
#include "h264/macroblock.h"
#include "h264/reference_list.h"
#include "h264/slice_header.h"

namespace qumo::h264 {

// Each is null unless it was decoded in the same slice.
struct MbNeighbours {
    const AvcMacroblock* left;
    const AvcMacroblock* topLeft;
    const AvcMacroblock* top;
    const AvcMacroblock* topRight;
};

// A step that returns false has met a bad code or a missing reference, and the slice is given up.
struct SliceContext {
    RbspReader reader;
    const SliceHeader& header;
    const ReferenceList& references;
    const DecoderDspTable& dsp;
    const AvcKernelTable& kernels;
    PaddedPicture& picture;
    const int number;

    int qp = 0;
    int chromaQp = 0;

    // The macroblock being decoded.
    int column = 0;
    int row = 0;
    AvcMacroblock* mb = nullptr;
    MbNeighbours neighbours{};
    uint8_t* luma = nullptr;
    std::array<uint8_t*, 2> chroma{};

    uint8_t* lumaBlock(int x, int y) const { return luma + 4 * (y * picture.lumaStride + x); }
};

}  // namespace qumo::h264
