// The kernels that the codecs share, chosen once for the processor.
#pragma once

#include <array>
#include <cstdint>

#include "framework/cpu.h"

namespace qumo {

using QpelRowFilter = void(const uint8_t* src, int rounding, uint8_t* dst);
using QpelColumnFilter = void(const uint8_t* src, int rounding, int stride, uint8_t* dst);
using QpelAverage = void(const uint8_t* first, const uint8_t* second, uint8_t* dst, int height);

// In place, on a block aligned to 16 bytes.
using BlockTransform = void(int16_t* block);
using BlockTransformPut = void(const int16_t* block, uint8_t* dst, int stride);

using AvcQuantiser = void(int16_t* block, int qp, int intra);

struct AvcNeighbours {
    bool left, topLeft, top, topRight;
};
// Predicts a block of a picture from the samples around it. False, with nothing written, when a neighbour that the
// mode needs is not available.
using AvcIntraPredictor = bool(uint8_t* block, int stride, AvcNeighbours available);

// An MMX kernel may leave the MMX state in use: see emptyMmxState.
struct DecoderDspTable {
    QpelRowFilter* qpelFilterH8;
    QpelColumnFilter* qpelFilterV8;
    QpelAverage* qpelAvg8_r1;
    QpelAverage* qpelAvg8_r0;
    QpelAverage* qpelAvg16_r1;
    QpelAverage* qpelAvg16_r0;

    BlockTransform* avcForward4x4;
    BlockTransform* avcInverse4x4;
    AvcQuantiser* avcQuant4x4;
    std::array<AvcIntraPredictor*, 4> avcIntra16x16;  // these three by the standard's mode number
    std::array<AvcIntraPredictor*, 4> avcIntraChroma;
    std::array<AvcIntraPredictor*, 9> avcIntra4x4;

    BlockTransform* fdct8x8;
    BlockTransform* idct8x8;
    BlockTransform* idctChenWang8x8;  // takes its coefficients transposed
    BlockTransformPut* idctPut8x8;
};

// Both are defined in library/, the one place that knows every kernel.

// The table of any processor.
DecoderDspTable makeDecoderDspTable(CpuFlags flags);

// The table of this processor. The first call, from whichever thread, fills it and the encoder's tables.
const DecoderDspTable& initDspTables();

}  // namespace qumo
