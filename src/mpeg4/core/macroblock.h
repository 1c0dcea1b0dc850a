// The macroblock being decoded, and what is remembered of the others.
#pragma once

#include <array>
#include <cstdint>

#include "framework/grid.h"
#include "mpeg4/tables/macroblock_codes.h"
#include "mpeg4/tables/quantisation.h"

namespace qumo::mpeg4 {

// In half or quarter samples, as the layer says. Field vectors too count y in frame lines.
struct alignas(4) MotionVector {
    int16_t x = 0;
    int16_t y = 0;

    constexpr bool operator==(const MotionVector&) const = default;
};

// The vectors of the four luma blocks.
using MotionRecord = std::array<MotionVector, 4>;

// For the top and the bottom field of a macroblock, the reference field that predicts it: 0 top, 1 bottom.
using FieldReferences = std::array<uint8_t, 2>;

// In raster order.
using CoefficientBlock = std::array<int16_t, 64>;

struct Macroblock {
    int index = 0;
    int x = 0;
    int y = 0;
    int gobHeaderRow = 0;  // short-header pictures: vectors in this row are not predicted from the row above

    MbType type = MbType::Intra;  // not set in B-VOPs
    bool acPredFlag = false;

    // Both are false in progressive layers.
    bool fieldDct = false;
    bool fieldPrediction = false;
    FieldReferences forwardFields{};
    FieldReferences backwardFields{};

    // B-VOPs only: first the frame vector or the top field's, then the bottom field's. Each stays as the predictor
    // of the next vector of its kind.
    std::array<MotionVector, 2> forward{};
    std::array<MotionVector, 2> backward{};
    MotionVector directDelta;
};

// What an intra block leaves for the blocks right of it and below it: quantised, but for the DC.
struct BlockPredictor {
    int16_t dc;
    std::array<int16_t, 7> row;     // coefficients 1 to 7
    std::array<int16_t, 7> column;  // coefficients 8, 16, ... 56
};

struct FieldPrediction {
    bool used;
    FieldReferences forwardFields;
};

// What the first two partitions of a video packet say of a macroblock, kept until its texture comes.
struct PartitionedMacroblock {
    MbType type;
    uint8_t cbp;
    uint8_t quantiser;
    bool acPredFlag;
    bool globalMotion;
    std::array<int16_t, kBlocksPerMacroblock> dcDifferentials;
};

// B-VOPs leave these as their backward reference wrote them.
struct MacroblockMaps {
    Grid<MbType> mbTypes;   // the margin is Unavailable
    Grid<bool> mbNotCoded;  // unlike mbTypes, not overwritten at packet boundaries
    Grid<uint8_t> mbQuant;
    Grid<FieldPrediction> mbFieldPrediction;
    Grid<MotionRecord> mbMotion;     // zero for intra macroblocks; of the top field, with field prediction
    Grid<MotionRecord> blockMotion;  // of the bottom field; meaningful only with field prediction
    std::array<Grid<BlockPredictor>, 3> intraPredictors;  // for each block of Y, U and V
    Buffer<PartitionedMacroblock> packetMbInfo;           // by macroblock number
};

}  // namespace qumo::mpeg4
