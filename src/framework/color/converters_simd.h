// The walks of the vector converters over a rectangle. The columns that do not fill a vector go through the same
// arithmetic in a scratch group, so nothing outside the rectangle is read or written.
#pragma once

#include <cstddef>
#include <cstring>

#include "framework/color/converter_arguments.h"
#include "framework/color/pixel_formats_simd.h"

namespace qumo::simd {
namespace {

// A multiple of both the 8-byte MMX and the 16-byte SSE2 register, so a macroblock leaves no
// partial group.
inline constexpr int kMacroblockWidth = 16;

// A gain around 128, then an offset, with one clamp at the end.
template <class Vec>
struct Amplifier {
    int gain, offset;

    Vec operator()(Vec samples) const {
        // Flipping the top bit turns a sample into its signed distance from 128. Zipping zeros
        // below it multiplies that by 256, so the high half of the product with `gain` equals
        // distance * gain >> 8. Sample 200 at gain 384: 72 * 256 * 384 >> 16 is 108, and the final
        // flip gives 236.
        const Vec signBits = Vec::splat8(0x80);
        const Vec centred = samples ^ signBits;
        const auto scale = [&](Vec times256) {
            // For gains up to 510 and offsets within 127 of zero, the sum stays between -382 and
            // 380, so 16 bits hold it and the packing to bytes does the one clamp that matters.
            return addSatS16(mulHighS16(times256, Vec::splat16(gain)), Vec::splat16(offset));
        };
        return packS8(scale(zipLow8(Vec::zero(), centred)), scale(zipHigh8(Vec::zero(), centred))) ^ signBits;
    }
};

struct Unchanged {
    template <class Vec>
    Vec operator()(Vec samples) const {
        return samples;
    }
};

template <class Vec>
Vec loadPartial(const uint8_t* source, int count) {
    // The bytes after `count` are zero. They pass through the arithmetic like samples, and the
    // callers drop their results. `count` must not exceed the vector size.
    uint8_t group[Vec::kBytes] = {};
    std::memcpy(group, source, count);
    return Vec::load(group);
}

// Converts `Rows` rows, from the even row `top` on.
template <int Rows, class Format, class Adjust>
[[gnu::always_inline]] inline void convertRows(const PackedArea& area, int top, Format& format, Adjust luma,
                                               Adjust chroma) {
    using Vec = typename Format::Vec;
    constexpr int kGroup = Vec::kBytes;
    constexpr int kPixel = Format::kBytesPerPixel;
    const ptrdiff_t pitch = packedRowPitch(area.dstStride, kPixel);
    const uint8_t* y = area.y + top * area.yStride;
    // `top` must be even: its chroma row is top / 2, and with two rows both use that one.
    const uint8_t* u = area.u + top / 2 * area.chromaStride;
    const uint8_t* v = area.v + top / 2 * area.chromaStride;
    uint8_t* dst = area.dst + top * pitch;
    for (int row = 0; row < Rows; ++row) format.beginRow(top + row);

    int x = 0;
    for (; x + kGroup <= area.width; x += kGroup, u += kGroup / 2, v += kGroup / 2) {
        // Half a group of each chroma plane covers a full group of pixels. It is prepared once and
        // used for every row of the pass.
        const auto shared = Format::chroma(chroma(Vec::load(u, kGroup / 2)), chroma(Vec::load(v, kGroup / 2)));
        for (int row = 0; row < Rows; ++row) {
            format.put(dst + row * pitch + x * kPixel, row, x, luma(Vec::load(y + row * area.yStride + x)), shared);
        }
    }

    if (x >= area.width) return;
    // Here between 1 and kGroup - 1 columns remain, since the loop stops when no full group fits.
    const int rest = (area.width - x) % kGroup;
    // An odd rest needs the chroma sample of its unpaired column too: 5 columns take 3 samples.
    const int chromaRest = (rest + 1) / 2;
    const auto shared =
        Format::chroma(chroma(loadPartial<Vec>(u, chromaRest)), chroma(loadPartial<Vec>(v, chromaRest)));
    for (int row = 0; row < Rows; ++row) {
        // The format writes a full group, so it goes to a scratch buffer from which just the
        // remaining pixels are copied. It still gets the real `x`, as in the loop above.
        alignas(Vec) uint8_t pixels[kGroup * kPixel];
        format.put(pixels, row, x, luma(loadPartial<Vec>(y + row * area.yStride + x, rest)), shared);
        std::memcpy(dst + row * pitch + x * kPixel, pixels, rest * kPixel);
    }
}

template <class Format, class Adjust>
[[gnu::always_inline]] inline void convertArea(const PackedArea& area, Adjust luma, Adjust chroma) {
    Format format;
    // A height of 5 runs passes at rows 0 and 2, then a single row at 4, which is even as
    // convertRows requires. The one format object lives through all passes, so its state carries
    // from row to row.
    for (int top = 0; top + 2 <= area.height; top += 2) convertRows<2>(area, top, format, luma, chroma);
    if (area.height % 2 == 1) convertRows<1>(area, area.height - 1, format, luma, chroma);
}

// Inlined whole, so that the compiler sees a macroblock converter's width, and that no store can change `area`.
template <class Format>
[[gnu::always_inline]] inline void convertPacked(const PackedArea area, const ColorAdjust& adjust) {
    using Vec = typename Format::Vec;
    // Decided once, outside the loops: a neutral adjustment runs a walk with no amplifying at all.
    if (adjust.isIdentity()) {
        convertArea<Format>(area, Unchanged{}, Unchanged{});
    } else {
        convertArea<Format>(area, Amplifier<Vec>{adjust.contrast, adjust.brightness},
                            Amplifier<Vec>{adjust.saturation, 0});
    }
    // MMX shares its registers with the x87 unit, so the state is cleared after the last vector
    // operation, on both paths.
    Vec::leave();
}

template <class Vec>
[[gnu::always_inline]] inline void convertPlane(const PlaneArea plane, Amplifier<Vec> amplify) {
    constexpr int kGroup = Vec::kBytes;
    if (plane.width < 1) return;
    const bool neutral = amplify.gain == kNeutralGain && amplify.offset == 0;
    for (int row = 0; row < plane.height; ++row) {
        const uint8_t* src = plane.src + row * plane.srcStride;
        uint8_t* dst = plane.dst + ptrdiff_t{row} * plane.dstStride;
        if (neutral) {
            std::memcpy(dst, src, plane.width);
            continue;
        }
        int x = 0;
        // One clamp after gain and offset: at contrast 510 and brightness -100, sample 235 gives
        // 241, where the portable plane converter gives 155.
        for (; x + kGroup <= plane.width; x += kGroup) amplify(Vec::load(src + x)).store(dst + x);
        if (const int rest = plane.width % kGroup; rest > 0) {
            const Vec samples = amplify(loadPartial<Vec>(src + x, rest));
            std::memcpy(dst + x, &samples, rest);
        }
    }
}

template <class Vec>
[[gnu::always_inline]] inline void convertPlanar(const PlanarArea& area, const ColorAdjust& adjust) {
    convertPlane<Vec>(area.luma, {adjust.contrast, adjust.brightness});
    convertPlane<Vec>(area.chroma1, {adjust.saturation, 0});
    convertPlane<Vec>(area.chroma2, {adjust.saturation, 0});
    // Called once after all three planes. convertPlane does not do it, so another caller of
    // convertPlane would have to.
    Vec::leave();
}

}  // namespace
}  // namespace qumo::simd
