// P macroblocks: their partitions, vectors and prediction (clause 8.4). Those of SP slices are decoded alike.
#pragma once

#include <cstdint>

#include "h264/slice_context.h"

namespace qumo::h264 {

// In a P slice, the intra types follow these.
inline constexpr uint32_t kInterMbTypes = 5;

[[nodiscard]] bool decodeInterMacroblock(SliceContext& slice, uint32_t type);
[[nodiscard]] bool decodePSkipMacroblock(SliceContext& slice);

}  // namespace qumo::h264
