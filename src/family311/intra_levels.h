// The quantised levels of intra blocks, with their DC and AC prediction. Of the maps this needs mbTypes and
// intraPredictors, in which the older family keeps DC levels as they are before scaling.
#pragma once

#include <optional>

#include "family311/macroblock_header.h"
#include "family311/picture_header.h"
#include "mpeg4/core/macroblock.h"
#include "mpeg4/macroblock/intra_prediction.h"

namespace qumo::family311 {

// Before every macroblock row: resets the margin beside it and, at the start of a slice, the row above.
void beginPredictorRow(mpeg4::MacroblockMaps& maps, const PictureHeader& picture, int mbY);

// Before every intra macroblock: resets what it would read of the neighbours that are not intra.
void resetDcPredictors_311(mpeg4::MacroblockMaps& maps, const PictureHeader& picture, int mbX, int mbY);

// Reads one block into `block`, which starts as zeros, adds the predictions and stores the block's own predictors.
// A run that leads beyond the block ends it; the position that it reached is returned.
std::optional<int> readIntraLevels(BitWindow& reader, const PictureHeader& picture, const MacroblockHeader& mb,
                                   int blockIndex, const mpeg4::PredictorSite& site, mpeg4::CoefficientBlock& block);

}  // namespace qumo::family311
