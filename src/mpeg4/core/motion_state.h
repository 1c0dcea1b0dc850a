// What motion compensation keeps for a VOP.
#pragma once

#include "mpeg4/core/gmc_warp_params.h"
#include "mpeg4/core/kernel_table.h"

namespace qumo::mpeg4 {

struct MotionState {
    HalfpelKernels halfpel{};  // of the VOP's rounding type

    int effectiveWarpingPoints = 0;  // those after the last one that is displaced do not count
    GmcWarpParams gmcLumaParams{};
    GmcWarpParams gmcChromaParams{};
};

}  // namespace qumo::mpeg4
