// Intra macroblocks: their syntax, their prediction modes (clause 8.3) and their reconstruction.
#pragma once

#include <cstdint>

#include "h264/slice_context.h"

namespace qumo::h264 {

// `type` is mb_type as an I slice numbers it.
[[nodiscard]] bool decodeIntraMacroblock(SliceContext& slice, uint32_t type);

// The SI type, which is reconstructed like Intra4x4 and not by clause 8.6.
[[nodiscard]] bool decodeSwitchingIntraMacroblock(SliceContext& slice);

}  // namespace qumo::h264
