// The kernels of the H.264 decoder, chosen for the processor. All levels give the same pictures.
#pragma once

#include <array>

#include "framework/cpu.h"
#include "framework/dsp_table.h"
#include "h264/kernels/edge_filters.h"
#include "h264/kernels/interpolation.h"
#include "h264/kernels/transforms.h"

namespace qumo::h264 {

// Those that only this decoder uses. None leaves the MMX state in use.
struct AvcKernelTable {
    std::array<LumaPredictor*, 3> predictLuma;  // these two for partitions 4, 8 and 16 luma samples wide
    std::array<ChromaPredictor*, 3> predictChroma;

    ResidualAdder* addResidual;
    DcAdder* addDc;

    std::array<LumaEdgeFilter*, 2> lumaEdge;  // these four by Direction
    std::array<LumaEdgeFilter*, 2> strongLumaEdge;
    std::array<ChromaEdgeFilter*, 2> chromaEdge;
    std::array<ChromaEdgeFilter*, 2> strongChromaEdge;
};

AvcKernelTable makeAvcKernelTable(CpuFlags flags);

// The 4x4 transforms, the quantiser and the intra predictors of the shared table.
void installAvcKernels(DecoderDspTable& table, CpuFlags flags);

}  // namespace qumo::h264
