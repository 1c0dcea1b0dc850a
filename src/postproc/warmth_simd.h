// The film grain, for every vector type.
#pragma once

#include "framework/simd/lanes.h"
#include "postproc/warmth.h"

namespace qumo::postproc {
namespace {

// Steps every lane once through all its bytes, which gives the noise of two blocks.
template <class Vec>
void advanceLanes(WarmthState& state) {
    constexpr int kRows = WarmthState::kGeneratorBytes;
    for (int row = 0; row < kRows; ++row) {
        for (int lane = 0; lane < WarmthState::kLanes; lane += Vec::kBytes) {
            Vec next = Vec::load(state.laneTable[row] + lane);
            for (const int tap : WarmthState::kTaps)
                next = next ^ Vec::load(state.laneTable[(row + tap) % kRows] + lane);
            next.store(state.laneTable[row] + lane);
        }
    }
}

template <class Vec>
void warmthBlock16x16(WarmthState& state, uint8_t* block, int x) {
    const int firstRow = x % WarmthState::kGeneratorBytes;
    if (firstRow == 0) advanceLanes<Vec>(state);

    const int stride = state.stride;
    for (int column = 0; column < 16; column += Vec::kBytes) {
        Vec above = Vec::load(state.columnNoise + x + column);
        for (int row = 0; row < 16; ++row) {
            const uint8_t* lanes = state.laneTable[firstRow + row] + column;
            uint8_t* samples = block + row * stride + column;
            const Vec left = Vec::load(lanes + WarmthState::kGenerators);
            const Vec mean = shiftRightU16(addSatS8(above, left), 1) & Vec::splat8(0x7F);
            above = Vec::load(lanes);
            subSatU8(addSatU8(Vec::load(samples), mean), above).store(samples);
        }
        above.store(state.columnNoise + x + column);
    }
    Vec::leave();
}

}  // namespace
}  // namespace qumo::postproc
