/*
 * Instantiates the same templates for 128-bit vectors. The in-place transform sums X5First while
 * idctPut8x8 keeps X3First, so changing either order can alter saturated results.
 */
#include "framework/dct/chen_wang_simd.h"
#include "framework/dct/idct.h"
#include "framework/dct/idct_simd.h"
#include "framework/simd/sse2.h"

namespace qumo {

using namespace simd;

void idct8x8_sse2(int16_t* block) { idct8x8<Sse2, SumOrder::X5First>(block); }
void idctPut8x8_sse2(const int16_t* block, uint8_t* dst, int stride) { idctPut8x8<Sse2>(block, dst, stride); }
void idctChenWang8x8_sse2(int16_t* block) { idctChenWang8x8<Sse2>(block); }

}  // namespace qumo
