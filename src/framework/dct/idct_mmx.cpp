/*
 * Instantiates the inverse DCT templates for 64-bit vectors. The in-place transform sums X3First,
 * the order idctPut8x8 fixes for itself, so both saturate alike.
 */
#include "framework/dct/chen_wang_simd.h"
#include "framework/dct/idct.h"
#include "framework/dct/idct_simd.h"
#include "framework/simd/mmx.h"

namespace qumo {

using namespace simd;

void idct8x8_mmx(int16_t* block) { idct8x8<Mmx, SumOrder::X3First>(block); }
void idctPut8x8_mmx(const int16_t* block, uint8_t* dst, int stride) { idctPut8x8<Mmx>(block, dst, stride); }
void idctChenWang8x8_mmx(int16_t* block) { idctChenWang8x8<Mmx>(block); }

}  // namespace qumo
