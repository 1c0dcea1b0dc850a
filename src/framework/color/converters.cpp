// The portable converters.

#include "framework/color/converters.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "framework/color/converter_arguments.h"
#include "framework/color/dither.h"
#include "framework/saturate.h"

namespace qumo {
namespace {

// Nominal sample ranges: luma runs from 16 to 235 and chroma from 16 to 240, with 128 meaning no
// colour.
constexpr int kBlack = 16;
constexpr int kWhite = 235;
constexpr int kChromaMax = 240;
constexpr int kMiddle = 128;

using SampleTable = std::array<int16_t, 256>;

// The tables also hold the clamp to the nominal range. Their gains are in units of 1/256, and they round toward zero.
constexpr SampleTable makeLumaTable(double gain) {
    // Black becomes 0. White becomes 219 * 299.3 / 256, cut to 256, which is one above a byte's
    // range, so the sums built on this table need clipping even for grey.
    SampleTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<int16_t>((std::clamp(i, kBlack, kWhite) - kBlack) * gain / 256);
    return table;
}

// Adding 0.5 before the cut rounds positive entries to the nearest integer but pulls negative ones
// toward zero, so the table is not symmetric. With gain 410.1, sample 240 gives 179 and sample 16
// gives -178.
constexpr SampleTable makeChromaTable(double gain) {
    SampleTable table{};
    for (int i = 0; i < 256; ++i) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): negative entries do round toward zero
        table[i] = static_cast<int16_t>(gain * (std::clamp(i, kBlack, kChromaMax) - kMiddle) / 256 + 0.5);
    }
    return table;
}

constexpr SampleTable lumaScaleTable = makeLumaTable(299.3);
constexpr SampleTable chromaVrTable = makeChromaTable(410.1);
constexpr SampleTable chromaVgTable = makeChromaTable(-208.9);
constexpr SampleTable chromaUgTable = makeChromaTable(-100.5);
constexpr SampleTable chromaUbTable = makeChromaTable(518.5);

// The product is shifted after the multiplication, and the shift rounds down for negative values.
// Gain 256 returns the sample itself; gain 255 turns 129 into 128 but leaves 127 at 127.
int amplify(int sample, int gain) { return ((sample - kMiddle) * gain >> 8) + kMiddle; }
uint8_t adjustLuma(int y, const ColorAdjust& adjust) {
    return saturateU8(amplify(y, adjust.contrast) + adjust.brightness);
}
uint8_t adjustChroma(int c, const ColorAdjust& adjust) { return saturateU8(amplify(c, adjust.saturation)); }

// Not yet clipped.
struct Rgb {
    int r, g, b;
};

// The arguments index 256-entry tables, so they must already be bytes; adjustLuma and adjustChroma
// ensure that. The green tables hold negative gains, which is why every term is added.
Rgb toRgb(int y, int u, int v) {
    const int luma = lumaScaleTable[y];
    return {luma + chromaVrTable[v], luma + chromaUgTable[u] + chromaVgTable[v], luma + chromaUbTable[u]};
}

// A pixel format has a size, and puts the adjusted samples of column x of the current row.
struct Undithered {
    // Gives formats without per-row state the same interface as HighColor, so convertPacked can
    // step any format.
    void nextRow() {}
};

// RedIndex 2 stores blue, green, red; 0 stores red, green, blue. Green is in the middle either
// way.
template <int Bytes, int RedIndex>
struct TrueColor : Undithered {
    static constexpr int kBytes = Bytes;

    void put(uint8_t* pixel, int /*x*/, int y, int u, int v) const {
        const Rgb rgb = toRgb(y, u, v);
        pixel[RedIndex] = saturateU8(rgb.r);
        pixel[1] = saturateU8(rgb.g);
        pixel[2 - RedIndex] = saturateU8(rgb.b);
        // The fourth byte is set to full. In a 3-byte format that position belongs to the next
        // pixel or, after the last one, lies outside the rectangle.
        if (Bytes == 4) pixel[3] = UINT8_MAX;
    }
};

template <int GreenBits>
struct HighColor {
    static constexpr int kBytes = 2;
    // Drawn once per conversion, when convertPacked creates the format, and advanced after each
    // row.
    int offset = drawDitherOffset();

    void nextRow() { offset = nextDitherOffset(offset); }

    void put(uint8_t* pixel, int x, int y, int u, int v) const {
        const Rgb rgb = toRgb(y, u, v);
        const int noise = *ditherNoiseTable.at(offset + x);
        const int red = saturateU8(rgb.r + noise) >> 3;
        // Six green bits have steps of 4 where five bits have steps of 8, so the noise is halved
        // for 565 and used whole for 555.
        const int green = saturateU8(rgb.g + (noise >> (GreenBits - 5))) >> (8 - GreenBits);
        const int blue = saturateU8(rgb.b + noise) >> 3;
        // Full red alone gives 0xF800 with six green bits and 0x7C00 with five, where the top bit
        // stays zero. The low byte is stored first, whatever the processor's byte order.
        const int word = (red << GreenBits | green) << 5 | blue;
        pixel[0] = static_cast<uint8_t>(word);
        pixel[1] = static_cast<uint8_t>(word >> 8);
    }
};

template <int LumaIndex>
struct PackedYuv : Undithered {
    static constexpr int kBytes = 2;

    void put(uint8_t* pixel, int x, int y, int u, int v) const {
        pixel[LumaIndex] = static_cast<uint8_t>(y);
        // Even columns carry U and odd ones V, so two pixels share one chroma pair. A row of odd
        // width ends on a U without its V.
        pixel[1 - LumaIndex] = static_cast<uint8_t>(x % 2 == 0 ? u : v);
    }
};

template <class Format>
void convertPacked(const PackedArea area, const ColorAdjust adjust) {
    const int pitch = packedRowPitch(area.dstStride, Format::kBytes);
    Format format;
    for (int row = 0; row < area.height; ++row, format.nextRow()) {
        const uint8_t* luma = area.y + row * area.yStride;
        // Two rows share a chroma row. With an odd height the last row has one to itself, hence
        // the (height + 1) / 2 chroma rows that are read.
        const int chromaRow = row / 2 * area.chromaStride;
        uint8_t* dst = area.dst + ptrdiff_t{row} * pitch;
        for (int x = 0; x < area.width; x += 2) {
            const int u = adjustChroma(area.u[chromaRow + x / 2], adjust);
            const int v = adjustChroma(area.v[chromaRow + x / 2], adjust);
            const auto put = [&](int at) {
                format.put(dst + at * Format::kBytes, at, adjustLuma(luma[at], adjust), u, v);
            };
            put(x);
            // At an odd width the last pair has one pixel; a second would read and write beyond
            // the rectangle.
            if (x + 1 < area.width) put(x + 1);
        }
    }
}

// Unlike the packed converters, this one clamps between the gain and the offset.
void convertPlane(const PlaneArea plane, int gain, int offset) {
    // Halving a one-pixel width leaves 0 chroma columns. A negative width would turn into a huge
    // size in memcpy.
    if (plane.width < 1) return;
    for (int row = 0; row < plane.height; ++row) {
        const uint8_t* src = plane.src + row * plane.srcStride;
        uint8_t* dst = plane.dst + ptrdiff_t{row} * plane.dstStride;
        if (gain == kNeutralGain && offset == 0) {
            std::memcpy(dst, src, plane.width);
            continue;
        }
        // With contrast 510 and brightness -100, sample 235 is amplified to 341, clamped to 255
        // and ends as 155; adjustLuma would give 241.
        for (int x = 0; x < plane.width; ++x) dst[x] = saturateU8(saturateU8(amplify(src[x], gain)) + offset);
    }
}

void convertPlanar(const PlanarArea& area, const ColorAdjust& adjust) {
    convertPlane(area.luma, adjust.contrast, adjust.brightness);
    convertPlane(area.chroma1, adjust.saturation, 0);
    convertPlane(area.chroma2, adjust.saturation, 0);
}

}  // namespace

// The function comes last because its template arguments may contain commas, which the macro's
// variadic part passes through whole.
QUMO_PACKED_CONVERTER(convertToBgra32_generic, width, convertPacked<TrueColor<4, 2>>)
QUMO_PACKED_CONVERTER(convertToRgba32_generic, width, convertPacked<TrueColor<4, 0>>)
QUMO_PACKED_CONVERTER(convertToBgr24_generic, width, convertPacked<TrueColor<3, 2>>)
QUMO_PACKED_CONVERTER(convertToRgb24_generic, width, convertPacked<TrueColor<3, 0>>)
QUMO_PACKED_CONVERTER(convertToRgb555Dither_generic, width, convertPacked<HighColor<5>>)
QUMO_PACKED_CONVERTER(convertToRgb565Dither_generic, width, convertPacked<HighColor<6>>)
QUMO_PACKED_CONVERTER(convertToYuy2_generic, width, convertPacked<PackedYuv<0>>)
QUMO_PACKED_CONVERTER(convertToUyvy_generic, width, convertPacked<PackedYuv<1>>)
QUMO_PLANAR_CONVERTER(convertToPlanar_generic, width, convertPlanar)

}  // namespace qumo
