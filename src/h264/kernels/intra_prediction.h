// The intra predictors of clause 8.3, each group in the order of its mode numbers.
#pragma once

#include "framework/dsp_table.h"

namespace qumo::h264 {

AvcIntraPredictor avcIntra16x16Vertical_generic, avcIntra16x16Horizontal_generic, avcIntra16x16Dc_generic,
    avcIntra16x16Plane_generic;

AvcIntraPredictor avcIntraChromaDc_generic, avcIntraChromaHorizontal_generic, avcIntraChromaVertical_generic,
    avcIntraChromaPlane_generic;

AvcIntraPredictor avcIntra4x4Vertical_generic, avcIntra4x4Horizontal_generic, avcIntra4x4Dc_generic,
    avcIntra4x4DiagonalDownLeft_generic, avcIntra4x4DiagonalDownRight_generic, avcIntra4x4VerticalRight_generic,
    avcIntra4x4HorizontalDown_generic, avcIntra4x4VerticalLeft_generic, avcIntra4x4HorizontalUp_generic;

}  // namespace qumo::h264
