/*
 * Instantiates the shared block templates for MMX, whose registers overlap the x87 ones, hence the
 * separate leaving call.
 */
#include "framework/simd/mmx.h"
#include "mpeg4/motion/block_simd.h"

namespace qumo::mpeg4 {

void clearBlock_mmx(int16_t* block) { clearBlock<simd::Mmx>(block); }

void addBlockClamped_mmx(const int16_t* block, uint8_t* dst, int stride) {
    addBlockClamped<simd::Mmx>(block, dst, stride);
}

void endSimd_mmx() { simd::Mmx::leave(); }

}  // namespace qumo::mpeg4
