// The loop filter's walk over a decoded picture.
#pragma once

#include "framework/padded_picture.h"
#include "h264/kernels/kernel_table.h"
#include "h264/macroblock.h"

namespace qumo::h264 {

enum class LoopFilterMode { Standard, Adaptive };

// Macroblocks that were not decoded are left as they are, and so are the edges towards them.
void avcDeblockPicture(PaddedPicture& picture, const MacroblockGrid& macroblocks, LoopFilterMode mode,
                       const AvcKernelTable& kernels);

}  // namespace qumo::h264
