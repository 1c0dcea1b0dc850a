#include "framework/color/converters.h"
#include "framework/color/converters_simd.h"
#include "framework/simd/sse2.h"

namespace qumo {

using namespace simd;

QUMO_PACKED_CONVERTER(convertToBgra32_sse2, width, convertPacked<TrueColor<Sse2, 4>>)
QUMO_PACKED_CONVERTER(convertToBgra32x2_sse2, kMacroblockWidth, convertPacked<TrueColor<Sse2, 4>>)
QUMO_PACKED_CONVERTER(convertToBgr24_sse2, width, convertPacked<TrueColor<Sse2, 3>>)
QUMO_PACKED_CONVERTER(convertToBgr24x2_sse2, kMacroblockWidth, convertPacked<TrueColor<Sse2, 3>>)
QUMO_PACKED_CONVERTER(convertToRgb555Dither_sse2, width, convertPacked<HighColor<Sse2, 5>>)
QUMO_PACKED_CONVERTER(convertToRgb565Dither_sse2, width, convertPacked<HighColor<Sse2, 6>>)
QUMO_PACKED_CONVERTER(convertToYuy2_sse2, width, convertPacked<PackedYuv<Sse2, YuvOrder::LumaFirst>>)
QUMO_PACKED_CONVERTER(convertToYuy2B_sse2, kMacroblockWidth, convertPacked<PackedYuv<Sse2, YuvOrder::LumaFirst>>)
QUMO_PACKED_CONVERTER(convertToUyvy_sse2, width, convertPacked<PackedYuv<Sse2, YuvOrder::ChromaFirst>>)
QUMO_PLANAR_CONVERTER(convertToPlanar_sse2, width, convertPlanar<Sse2>)
QUMO_PLANAR_CONVERTER(convertToPlanarB_sse2, kMacroblockWidth, convertPlanar<Sse2>)

}  // namespace qumo
