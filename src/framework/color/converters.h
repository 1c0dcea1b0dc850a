// Every colour converter. A name gives the bytes of a pixel in memory order; x2 and B mark the forms that take exactly
// one macroblock's 16 columns.
//
// The vector converters agree with each other. They give the portable converters' bytes for YUY2 and UYVY, and for
// planar output unless contrast alone would leave the range; their RGB arithmetic is their own.
#pragma once

#include "framework/color/color_converter.h"

namespace qumo {

ColorConverter convertToBgra32_generic, convertToBgra32_mmx, convertToBgra32_sse2;
ColorConverter convertToBgra32x2_mmx, convertToBgra32x2_sse2;
ColorConverter convertToBgr24_generic, convertToBgr24_mmx, convertToBgr24_sse2;
ColorConverter convertToBgr24x2_mmx, convertToBgr24x2_sse2;
ColorConverter convertToRgba32_generic;
ColorConverter convertToRgb24_generic;
ColorConverter convertToRgb555Dither_generic, convertToRgb555Dither_mmx, convertToRgb555Dither_sse2;
ColorConverter convertToRgb565Dither_generic, convertToRgb565Dither_mmx, convertToRgb565Dither_sse2;

// The SSE and the Stream forms store past the cache.
ColorConverter convertToYuy2_generic, convertToYuy2_mmx, convertToYuy2_sse, convertToYuy2Stream_sse2;
ColorConverter convertToYuy2B_mmx, convertToYuy2B_sse, convertToYuy2BStream_sse2;
ColorConverter convertToUyvy_generic, convertToUyvy_sse2;

PlanarColorConverter convertToPlanar_generic, convertToPlanar_mmx, convertToPlanar_sse2;
PlanarColorConverter convertToPlanarB_mmx, convertToPlanarB_sse2;

}  // namespace qumo
