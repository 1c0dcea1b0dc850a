// DC and AC prediction of intra blocks.
#pragma once

#include <cstdint>

#include "mpeg4/core/decoder_state.h"
#include "mpeg4/tables/scans.h"

namespace qumo::mpeg4 {

// The DC of a grey block.
inline constexpr int16_t kDefaultDc = 1024;

enum class PredictionDirection { FromLeft, FromAbove };

// A block's own entry in intraPredictors, and those that it predicts from.
struct PredictorSite {
    BlockPredictor& own;
    const BlockPredictor& left;
    const BlockPredictor& above;
    const BlockPredictor& aboveLeft;
};

inline PredictorSite predictorSite(MacroblockMaps& maps, int mbX, int mbY, int blockIndex) {
    const bool luma = blockIndex < kLumaBlocks;
    Grid<BlockPredictor>& grid = maps.intraPredictors[luma ? 0 : blockIndex - kLumaBlocks + 1];
    const int x = luma ? 2 * mbX + (blockIndex & 1) : mbX;
    const int y = luma ? 2 * mbY + (blockIndex >> 1) : mbY;
    return {grid(x, y), grid(x - 1, y), grid(x, y - 1), grid(x - 1, y - 1)};
}

// Must precede every intra macroblock. Gives the default values to the entries that it would read of neighbours that
// are not intra, so that no other macroblock, and no new picture, has to clear its own.
void resetIntraPredictors(MacroblockMaps& maps, int x, int y, int16_t lumaDc = kDefaultDc,
                          int16_t chromaDc = kDefaultDc);

PredictionDirection chooseDcPredictionDirection(const PredictorSite& site);

inline const Scan& intraScan(bool acPredFlag, PredictionDirection direction) {
    if (!acPredFlag) return zigzagScan;
    return direction == PredictionDirection::FromAbove ? alternateHorizontalScan : alternateVerticalScan;
}

// In steps of `scaler`.
int predictedDcLevel(const PredictorSite& site, PredictionDirection direction, int scaler);

// Turns the differential in coefficient 0 into the scaled DC, and stores that.
void predictDc(const PredictorSite& site, PredictionDirection direction, int scaler, CoefficientBlock& block);

void addAcPrediction(const PredictorSite& site, PredictionDirection direction, CoefficientBlock& block);

// The same from a block of another quantiser.
void rescaleAcPrediction(const PredictorSite& site, PredictionDirection direction, int neighbourQuantiser,
                         int quantiser, CoefficientBlock& block);

void storeAcPredictors(const PredictorSite& site, const CoefficientBlock& block);

}  // namespace qumo::mpeg4
