// Residual blocks in the context-adaptive variable-length code (clause 9.2).
#pragma once

#include <array>
#include <cstdint>

#include "framework/bit_window.h"
#include "h264/quantiser.h"

namespace qumo::h264 {

inline constexpr int kBadBlock = -1;

// Each returns TotalCoeff or kBadBlock, and writes only the coefficients that are not zero.

// Reads the places of the scan from `firstPlace` on, 0 or 1, and stores them scaled, in raster order. A product
// beyond 16 bits wraps.
int residualBlockCavlc(BitWindow& reader, int nC, int firstPlace, const ScanScale& scale, int16_t* block);

int chromaDcResidualCavlc(BitWindow& reader, std::array<int16_t, 4>& levels);

}  // namespace qumo::h264
