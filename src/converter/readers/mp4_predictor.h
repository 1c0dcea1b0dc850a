// MPEG-4's predictions, applied as an encoder does: from true levels and vectors to what has to be coded. For a VOP of
// one quantiser, without video packets, and with one vector to a macroblock.
#pragma once

#include "converter/block_planes.h"
#include "converter/macroblock_record.h"
#include "framework/grid.h"
#include "mpeg4/macroblock/intra_prediction.h"

namespace qumo::converter {

class MP4IntraPredictor {
public:
    [[nodiscard]] bool allocate(int mbColumns, int mbRows, int quantiser);

    // Takes every intra block in coding order. False where a difference is beyond the limits of a record.
    [[nodiscard]] bool encodeBlock(int mbX, int mbY, int block, bool acPred, const mpeg4::CoefficientBlock& levels,
                                   BlockEvents& events);

private:
    BlockPlanes<mpeg4::BlockPredictor> predictors_;
    int quantiser_ = 0;
};

// `vectors` has zeros in its margin, and for intra and skipped macroblocks.
MotionVector PredictMotionVector(const Grid<mpeg4::MotionRecord>& vectors, int mbX, int mbY);

}  // namespace qumo::converter
