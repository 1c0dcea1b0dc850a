// The members that need SSE3.

#include <pmmintrin.h>

#include "encoder_kernels/matching_families.h"
#include "encoder_kernels/vector_block.h"
#include "framework/simd/sse2.h"

namespace qumo::encoder {
namespace {

// Loads with LDDQU, which is quicker for a row that crosses a cache line on the processors that brought it.
struct LddquBlock : VectorBlock<Sse2> {
    LddquBlock(const uint8_t* first, int rowDistance) : VectorBlock{first, rowDistance} {}

    Sse2 operator()(int x, int y) const {
        return {_mm_lddqu_si128(reinterpret_cast<const __m128i*>(sampleAt(origin, stride, x, y)))};
    }
};

}  // namespace

const HpelMetric sadHpel16x16_r0_sse3 = matchHalfSamples<VectorSad<Sse2>, 16, 16, R0, OtherModes::Full, LddquBlock>;
const HpelMetric sadHpel16x16_r1_sse3 = matchHalfSamples<VectorSad<Sse2>, 16, 16, R1, OtherModes::Full, LddquBlock>;

}  // namespace qumo::encoder
