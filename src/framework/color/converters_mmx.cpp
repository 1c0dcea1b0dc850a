/*
 * Instantiates the shared vector walks with the MMX vector type, once for each MMX converter that
 * the selection can pick. The pixel arithmetic and the handling of leftover columns come from the
 * shared headers.
 */
#include "framework/color/converters.h"
#include "framework/color/converters_simd.h"
#include "framework/simd/mmx.h"

namespace qumo {

using namespace simd;

// The forms built with kMacroblockWidth ignore their `width` argument and write 16 columns
// regardless, so they must not be given a narrower area.
QUMO_PACKED_CONVERTER(convertToBgra32_mmx, width, convertPacked<TrueColor<Mmx, 4>>)
QUMO_PACKED_CONVERTER(convertToBgra32x2_mmx, kMacroblockWidth, convertPacked<TrueColor<Mmx, 4>>)
QUMO_PACKED_CONVERTER(convertToBgr24_mmx, width, convertPacked<TrueColor<Mmx, 3>>)
QUMO_PACKED_CONVERTER(convertToBgr24x2_mmx, kMacroblockWidth, convertPacked<TrueColor<Mmx, 3>>)
QUMO_PACKED_CONVERTER(convertToRgb555Dither_mmx, width, convertPacked<HighColor<Mmx, 5>>)
QUMO_PACKED_CONVERTER(convertToRgb565Dither_mmx, width, convertPacked<HighColor<Mmx, 6>>)
QUMO_PACKED_CONVERTER(convertToYuy2_mmx, width, convertPacked<PackedYuv<Mmx, YuvOrder::LumaFirst>>)
QUMO_PACKED_CONVERTER(convertToYuy2B_mmx, kMacroblockWidth, convertPacked<PackedYuv<Mmx, YuvOrder::LumaFirst>>)
QUMO_PLANAR_CONVERTER(convertToPlanar_mmx, width, convertPlanar<Mmx>)
QUMO_PLANAR_CONVERTER(convertToPlanarB_mmx, kMacroblockWidth, convertPlanar<Mmx>)

}  // namespace qumo
