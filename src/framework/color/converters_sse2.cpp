#include <cstdint>

#include "framework/color/converters.h"
#include "framework/color/converters_simd.h"
#include "framework/simd/sse2.h"

namespace qumo {
namespace {

using namespace simd;

// Suits an output buffer in video memory, which is never read back. A destination row need not be aligned: where a
// group is not, it goes out as two 64-bit non-temporal stores of the MMX registers, which take any address.
struct NonTemporalStore {
    void operator()(uint8_t* dst, Sse2 bytes) const {
        if (reinterpret_cast<uintptr_t>(dst) % Sse2::kBytes == 0) {
            return _mm_stream_si128(reinterpret_cast<__m128i*>(dst), bytes.v);
        }
        auto* halves = reinterpret_cast<__m64*>(dst);
        _mm_stream_pi(halves, _mm_movepi64_pi64(bytes.v));
        _mm_stream_pi(halves + 1, _mm_movepi64_pi64(_mm_unpackhi_epi64(bytes.v, bytes.v)));
    }
};

[[gnu::always_inline]] inline void streamYuy2(const PackedArea& area, const ColorAdjust& adjust) {
    convertPacked<PackedYuv<Sse2, YuvOrder::LumaFirst, NonTemporalStore>>(area, adjust);
    _mm_empty();   // after the unaligned stores
    _mm_sfence();  // no lock or event orders such stores for the thread that shows the picture
}

}  // namespace

QUMO_PACKED_CONVERTER(convertToBgra32_sse2, width, convertPacked<TrueColor<Sse2, 4>>)
QUMO_PACKED_CONVERTER(convertToBgra32x2_sse2, kMacroblockWidth, convertPacked<TrueColor<Sse2, 4>>)
QUMO_PACKED_CONVERTER(convertToBgr24_sse2, width, convertPacked<TrueColor<Sse2, 3>>)
QUMO_PACKED_CONVERTER(convertToBgr24x2_sse2, kMacroblockWidth, convertPacked<TrueColor<Sse2, 3>>)
QUMO_PACKED_CONVERTER(convertToRgb555Dither_sse2, width, convertPacked<HighColor<Sse2, 5>>)
QUMO_PACKED_CONVERTER(convertToRgb565Dither_sse2, width, convertPacked<HighColor<Sse2, 6>>)
QUMO_PACKED_CONVERTER(convertToYuy2Stream_sse2, width, streamYuy2)
QUMO_PACKED_CONVERTER(convertToYuy2BStream_sse2, kMacroblockWidth, streamYuy2)
QUMO_PACKED_CONVERTER(convertToUyvy_sse2, width, convertPacked<PackedYuv<Sse2, YuvOrder::ChromaFirst>>)
QUMO_PLANAR_CONVERTER(convertToPlanar_sse2, width, convertPlanar<Sse2>)
QUMO_PLANAR_CONVERTER(convertToPlanarB_sse2, kMacroblockWidth, convertPlanar<Sse2>)

}  // namespace qumo
