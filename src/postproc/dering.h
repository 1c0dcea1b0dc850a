// Deringing: smooths the ripples that coarse quantisation leaves around edges inside a block. There are two
// algorithms, which give different pictures.
#pragma once

#include <cstdint>

#include "framework/grid.h"
#include "postproc/filter_flags.h"

namespace qumo::postproc {

// What the portable algorithm keeps for each 8x8 block.
struct DeringGrids {
    Grid<uint32_t, 0> activity[kPlaneCount];
    // Luma only: for how many more pictures a block is filtered, busy or not.
    Grid<uint8_t, 0> strength;
    Grid<uint8_t, 0> previousStrength;
};

[[nodiscard]] bool allocDeringGrids(DeringGrids& grids, int width, int height);

struct DeringBlock {
    uint8_t* samples;  // the filters read two rows and columns beyond the block
    int stride;
    Plane plane;
    int blockX, blockY;
    int qp;  // 0 to kMaxQp
    // Luma only.
    bool isIntra = false;
    int motionX = 0, motionY = 0;
};

// Measures a block for a later deringBlock8x8_generic.
using StoreBlockActivity = void(DeringGrids& grids, const DeringBlock& block);
StoreBlockActivity storeBlockActivity_generic;

using DeringBlock8x8 = void(DeringGrids& grids, const DeringBlock& block);

// Filters the busy blocks, and the blocks that move on from them in the next pictures.
DeringBlock8x8 deringBlock8x8_generic;

// Filter by the block's own range of samples, and use no grids.
DeringBlock8x8 deringBlock8x8_mmxext;
DeringBlock8x8 deringBlock8x8_sse2;

}  // namespace qumo::postproc
