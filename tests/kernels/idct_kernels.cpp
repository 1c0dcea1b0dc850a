#include <algorithm>

#include "framework/dct/idct.h"
#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

auto inPlace(int limit) {
    return [limit](BlockTransform* kernel, Trial& trial) {
        int16_t* block = trial.values<int16_t>(64, -limit - 1, limit);
        return [=] { kernel(block); };
    };
}

// Coefficients in the upper half alone, or the DC alone, as most blocks of a predicted picture have them. The other
// rows come out as their rounding.
int16_t* upperRowsBlock(Trial& trial) {
    const int limit = trial.oneOf({60, 2047, INT16_MAX});
    int16_t* block = trial.values<int16_t>(64, -limit - 1, limit);
    std::fill(block + trial.oneOf({1, 8, 16, 24, 32}), block + 64, 0);
    return block;
}

KERNEL_FAMILIES(idct) {
    family(KERNEL(idct8x8_generic), {KERNEL(idct8x8_mmx)}, inPlace(INT16_MAX));
    // No row of such a block reaches half the 16-bit range, so the sum that SSE2 reorders cannot saturate.
    family(KERNEL(idct8x8_generic), {KERNEL(idct8x8_mmx), KERNEL(idct8x8_sse2)}, inPlace(200));

    family(KERNEL(idct8x8_generic), {KERNEL(idct8x8_mmx), KERNEL(idct8x8_sse2)}, [](auto kernel, Trial& trial) {
        int16_t* block = upperRowsBlock(trial);
        return [=] { kernel(block); };
    });

    family(KERNEL(idctPut8x8_generic), {KERNEL(idctPut8x8_mmx), KERNEL(idctPut8x8_sse2)},
           [](auto kernel, Trial& trial) {
               const int limit = trial.oneOf({60, 2047, INT16_MAX});
               const int16_t* block = trial.values<int16_t>(64, -limit - 1, limit);
               uint8_t* dst = trial.pixels(8, 8, 19);
               return [=] { kernel(block, dst, 19); };
           });
    family(KERNEL(idctPut8x8_generic), {KERNEL(idctPut8x8_mmx), KERNEL(idctPut8x8_sse2)},
           [](auto kernel, Trial& trial) {
               const int16_t* block = upperRowsBlock(trial);
               uint8_t* dst = trial.pixels(8, 8, 19);
               return [=] { kernel(block, dst, 19); };
           });

    family(KERNEL(idctChenWang8x8_generic), {KERNEL(idctChenWang8x8_mmx), KERNEL(idctChenWang8x8_sse2)}, inPlace(100));
    family(KERNEL(idctChenWang8x8_mmx), {KERNEL(idctChenWang8x8_sse2)}, inPlace(INT16_MAX));
}

}  // namespace
}  // namespace qumo::test
