// "Warmth", a film grain on luma. A sample gains the mean of the noise of its left and upper neighbours and loses its
// own. The portable and the vector kernels draw different noise.
#pragma once

#include <cstdint>

namespace qumo::postproc {

inline constexpr int kMaxWarmthLevel = 8;

// The noise runs on from block to block and from picture to picture.
struct WarmthState {
    static constexpr int kGenerators = 16;
    static constexpr int kGeneratorBytes = 32;
    static constexpr int kLanes = 32;
    static constexpr int kMaxWidth = 2048;
    // A generator replaces a byte by the exclusive or of itself and the bytes this far ahead.
    static constexpr int kTaps[] = {1, 2, 22};

    int stride = 0;
    int blockWidth = 0;
    int blockHeight = 0;  // also the rounds of the warm-ups
    uint8_t generators[kGenerators][kGeneratorBytes] = {};
    int generatorPositions[kGenerators] = {};
    bool warmUpPending = false;
    uint8_t rowNoise[16] = {};            // the last noise of each row of a block
    uint8_t columnNoise[kMaxWidth] = {};  // the last noise of each column of the picture
    // The generators of the vector kernels, one in each column. Lane 16 + c runs as lane c - 1 does.
    alignas(32) uint8_t laneTable[kGeneratorBytes][kLanes] = {};
};

extern const uint8_t warmthSeedTable[WarmthState::kGenerators][WarmthState::kGeneratorBytes];

// Sets the geometry. The generators run on.
void warmthReset(WarmthState& state, int stride, int blockWidth, int blockHeight);

// Restarts the noise, with 8 - `noiseShift` bits a value.
using WarmthInit = void(WarmthState& state, int noiseShift);
WarmthInit warmthInit_generic;
WarmthInit warmthInit_mmx;  // also for the SSE2 kernels

// `x` is the block's column in the picture, in samples.
using WarmthBlock16x16 = void(WarmthState& state, uint8_t* block, int x);
WarmthBlock16x16 warmthBlock16x16_generic;
WarmthBlock16x16 warmthBlock16x16_mmx;
WarmthBlock16x16 warmthBlock16x16_sse2;

// `columns` by `rows` blocks in raster order.
using WarmthPlane = void(WarmthState& state, uint8_t* plane, int columns, int rows);
WarmthPlane warmthPlane_generic;
WarmthPlane warmthPlane_mmx;
WarmthPlane warmthPlane_sse2;

template <WarmthBlock16x16* Block>
[[gnu::always_inline]] inline void warmthPlane(WarmthState& state, uint8_t* plane, int columns, int rows) {
    for (int y = 0; y < 16 * rows; y += 16) {
        for (int x = 0; x < 16 * columns; x += 16) Block(state, plane + y * state.stride + x, x);
    }
}

}  // namespace qumo::postproc
