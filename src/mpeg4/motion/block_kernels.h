// The small kernels of macroblock reconstruction. All members of a family agree.
#pragma once

#include "mpeg4/core/kernel_table.h"

namespace qumo::mpeg4 {

inline constexpr int kMacroblockSize = 16;
inline constexpr int kBlockSize = 8;

ClearBlockKernel clearBlock_generic, clearBlock_mmx, clearBlock_sse2;

AddBlockKernel addBlockClamped_generic, addBlockClamped_mmx, addBlockClamped_sse2;

AverageBidirKernel averageBidirMacroblock_generic, averageBidirMacroblock_mmxext, averageBidirMacroblock_sse2;

EndSimdKernel noOperation, endSimd_mmx;

}  // namespace qumo::mpeg4
