// The arguments of a converter as one value, and the macros that define a named converter from a function of it.
#pragma once

#include "framework/color/color_converter.h"

namespace qumo {

// The macro below fills this by position, and neighbouring fields share types, so a change of
// field order must be made in the macro too or values swap silently. `yStride` and `chromaStride`
// count bytes, but `dstStride` counts pixels and may be negative.
struct PackedArea {
    const uint8_t* y;
    int yStride;
    const uint8_t* u;
    const uint8_t* v;
    int chromaStride;
    uint8_t* dst;
    int width;
    int height;
    int dstStride;
};

// One plane in its own samples, so the same function can serve luma and chroma. Unlike in
// PackedArea, `dstStride` counts bytes here.
struct PlaneArea {
    const uint8_t* src;
    int srcStride;
    uint8_t* dst;
    int dstStride;
    int width;
    int height;
};

struct PlanarArea {
    PlaneArea luma, chroma1, chroma2;
};

// `columns` is the converter's own `width`, or a constant.
#define QUMO_PACKED_CONVERTER(name, columns, ...)                                                                   \
    [[gnu::flatten]] void name(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int chromaStride, \
                               uint8_t* dst, [[maybe_unused]] int width, int height, int dstStride,                 \
                               const ColorAdjust& adjust) {                                                         \
        __VA_ARGS__({y, yStride, u, v, chromaStride, dst, (columns), height, dstStride}, adjust);                   \
    }

// Chroma sizes round down, where the packed converters round up: a 5 by 5 area converts 5 by 5
// luma samples but 2 by 2 of each chroma plane. A constant for `columns` is halved in the same
// way, so 16 gives 8 chroma columns.
#define QUMO_PLANAR_CONVERTER(name, columns, ...)                                                              \
    void name(const uint8_t* y, int yStride, const uint8_t* chroma1, const uint8_t* chroma2, int chromaStride, \
              uint8_t* dstY, int dstYStride, uint8_t* dstChroma1, uint8_t* dstChroma2, int dstChromaStride,    \
              [[maybe_unused]] int width, int height, const ColorAdjust& adjust) {                             \
        __VA_ARGS__({{y, yStride, dstY, dstYStride, (columns), height},                                        \
                     {chroma1, chromaStride, dstChroma1, dstChromaStride, (columns) / 2, height / 2},          \
                     {chroma2, chromaStride, dstChroma2, dstChromaStride, (columns) / 2, height / 2}},         \
                    adjust);                                                                                   \
    }

}  // namespace qumo
