#include "framework/color/converters.h"
#include "framework/color/converters_simd.h"
#include "framework/simd/mmxext.h"

namespace qumo {
namespace {

using namespace simd;

// Suits an output buffer in video memory, which is never read back.
struct NonTemporalStore {
    void operator()(uint8_t* dst, MmxExt bytes) const { _mm_stream_pi(reinterpret_cast<__m64*>(dst), bytes.v); }
};

[[gnu::always_inline]] inline void streamYuy2(const PackedArea& area, const ColorAdjust& adjust) {
    convertPacked<PackedYuv<MmxExt, YuvOrder::LumaFirst, NonTemporalStore>>(area, adjust);
    _mm_sfence();  // no lock or event orders such stores for the thread that shows the picture
}

}  // namespace

QUMO_PACKED_CONVERTER(convertToYuy2_sse, width, streamYuy2)
QUMO_PACKED_CONVERTER(convertToYuy2B_sse, kMacroblockWidth, streamYuy2)

}  // namespace qumo
