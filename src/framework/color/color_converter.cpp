/*
 * Maps an output code, a bit count and the processor's flags to a set of converter functions, and
 * runs that set over a whole picture. The choice ends in a descriptor where at most one family of
 * pointers is filled, packed or planar, and convertPicture dispatches on which one it finds. A
 * descriptor therefore goes through selectColorConverter or initColorConverter before it can
 * convert; with both frame pointers null, convertPicture writes nothing. The row direction is the
 * one setting that survives a new selection.
 */
#include "framework/color/color_converter.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "framework/color/converters.h"
#include "framework/padded_picture.h"
#include "qumo/decoder.h"

namespace qumo {
namespace {

// Eight bits of luma per pixel, plus two chroma planes with a quarter as many samples each: 8 + 2
// + 2.
constexpr int kPlanarBitsPerPixel = 12;

// One instruction set's pair of converters for a format: the general one and the one for 16
// columns.
template <class Converter>
struct Level {
    CpuFlags needs;
    Converter* frame;
    // A level listed without its own 16-column form uses the frame converter, which takes any
    // width.
    Converter* macroblock = frame;
};

// The last level that the processor has.
template <class Converter>
Level<Converter> choose(Converter* portable, std::initializer_list<Level<Converter>> levels, CpuFlags flags) {
    // The portable level is never tested against the flags, so a processor with none of the listed
    // sets still gets a converter.
    Level<Converter> chosen{0, portable};
    for (const Level<Converter>& level : levels) {
        // Later matches replace earlier ones, so each list must run from the least to the most
        // preferred. With the MMX and SSE2 flags both set, the YUY2 list ends on the SSE2 pair.
        if (flags & level.needs) chosen = level;
    }
    return chosen;
}

// YV12 and I420 share the same converters and differ just in which picture plane is passed first.
// With `uFirst` false, swapChroma makes convertPicture hand over V as the first chroma plane.
ColorConverterDescriptor planarDescriptor(bool uFirst, CpuFlags flags) {
    const auto level = choose(
        convertToPlanar_generic,
        {{CPU_MMX, convertToPlanar_mmx, convertToPlanarB_mmx}, {CPU_SSE2, convertToPlanar_sse2, convertToPlanarB_sse2}},
        flags);
    return {.uFirst = uFirst,
            .swapChroma = !uFirst,
            .bytesPerPixel = 1,
            .planarFrame = level.frame,
            .planarNarrow = convertToPlanar_generic,
            .planarMacroblock = level.macroblock};
}

ColorConverterDescriptor describe(uint32_t code, int bitCount, CpuFlags flags) {
    // The portable converter is passed once and used twice: as the fallback of choose, and as the
    // narrow converter whatever the processor has.
    const auto packed = [flags](int bytesPerPixel, ColorConverter* portable,
                                std::initializer_list<Level<ColorConverter>> levels) {
        const auto level = choose(portable, levels, flags);
        return ColorConverterDescriptor{.bytesPerPixel = bytesPerPixel,
                                        .packedFrame = level.frame,
                                        .packedNarrow = portable,
                                        .packedMacroblock = level.macroblock};
    };

    if (code == OUTPUT_YV12) return planarDescriptor(false, flags);
    if (code == OUTPUT_I420 || code == OUTPUT_IYUV) return planarDescriptor(true, flags);
    if (code == OUTPUT_YUY2) {
        return packed(2, convertToYuy2_generic,
                      {{CPU_MMX, convertToYuy2_mmx, convertToYuy2B_mmx},
                       {CPU_SSE, convertToYuy2_sse, convertToYuy2B_sse},
                       {CPU_SSE2, convertToYuy2Stream_sse2, convertToYuy2BStream_sse2}});
    }
    if (code == OUTPUT_UYVY) return packed(2, convertToUyvy_generic, {{CPU_SSE2, convertToUyvy_sse2}});
    // OUTPUT_ARGB ignores the bit count, while OUTPUT_RGB depends on it: 32, 24 and 16 each lead
    // to a different pixel format below.
    if (code == OUTPUT_ARGB || (code == OUTPUT_RGB && bitCount == 32)) {
        return packed(4, convertToBgra32_generic,
                      {{CPU_MMX, convertToBgra32_mmx, convertToBgra32x2_mmx},
                       {CPU_SSE2, convertToBgra32_sse2, convertToBgra32x2_sse2}});
    }
    if (code == OUTPUT_RGB && bitCount == 24) {
        return packed(3, convertToBgr24_generic,
                      {{CPU_MMX, convertToBgr24_mmx, convertToBgr24x2_mmx},
                       {CPU_SSE2, convertToBgr24_sse2, convertToBgr24x2_sse2}});
    }
    if (code == OUTPUT_RGB && bitCount == 16) {
        return packed(2, convertToRgb555Dither_generic,
                      {{CPU_MMX, convertToRgb555Dither_mmx}, {CPU_SSE2, convertToRgb555Dither_sse2}});
    }
    if (code == OUTPUT_BITFIELDS) {
        return packed(2, convertToRgb565Dither_generic,
                      {{CPU_MMX, convertToRgb565Dither_mmx}, {CPU_SSE2, convertToRgb565Dither_sse2}});
    }
    // With an empty list the flags have no effect, and the portable converter fills all three
    // packed fields.
    if (code == OUTPUT_ABGR && bitCount == 32) return packed(4, convertToRgba32_generic, {});
    if (code == OUTPUT_ABGR && bitCount == 24) return packed(3, convertToRgb24_generic, {});
    return {};
}

}  // namespace

int selectColorConverter(uint32_t outputCode, int bitCount, ColorConverterDescriptor& descriptor, CpuFlags flags) {
    // The assignment below replaces the whole descriptor, and describe leaves bottomUp false, so
    // the caller's setting has to be saved first and put back.
    const bool bottomUp = descriptor.bottomUp;
    descriptor = describe(outputCode, bitCount, flags);
    descriptor.bottomUp = bottomUp;
    // Planar descriptors have bytesPerPixel 1, from which the formula for packed formats would
    // give 8 bits instead of 12.
    if (descriptor.planarFrame != nullptr) return kPlanarBitsPerPixel;
    if (descriptor.packedFrame != nullptr) return 8 * descriptor.bytesPerPixel;
    // An RGB code with a bit count that has no converter answers that count.
    return outputCode == OUTPUT_RGB || outputCode == OUTPUT_ABGR ? bitCount : 0;
}

bool hasConverter(const ColorConverterDescriptor& descriptor) {
    return descriptor.packedFrame != nullptr || descriptor.planarFrame != nullptr;
}

int initColorConverter(uint32_t outputCode, int bitCount, ColorConverterDescriptor& descriptor) {
    return selectColorConverter(outputCode, bitCount, descriptor, getCpuFlags());
}

void convertPicture(uint8_t* dst, int width, int height, const PaddedPicture& picture,
                    const ColorConverterDescriptor& descriptor, const ColorAdjust& adjust) {
    // When the destination is the picture's own luma plane, nothing is copied, and `adjust` is not
    // applied either.
    if (dst == picture.originY) return;
    const uint8_t* chroma1 = descriptor.swapChroma ? picture.originV : picture.originU;
    const uint8_t* chroma2 = descriptor.swapChroma ? picture.originU : picture.originV;
    // These limit what is written, while the layout of the buffer still follows `width` and
    // `height`. A picture 96 pixels wide in a buffer 100 wide fills 96 columns of rows that are
    // 100 pixels apart.
    const int columns = std::min(width, picture.width);
    const int rows = std::min(height, picture.height);

    if (descriptor.packedFrame != nullptr) {
        // Bottom-up output starts at the buffer's last row and walks back with a negative stride.
        // For height 480 the picture's first row goes to row 479; a picture of 400 rows then ends
        // at row 80, and rows 0 to 79 stay untouched. The start uses packedRowPitch as the
        // converters do, so both agree on the padding: 5 pixels of 3 bytes give 16 going down and
        // -16 going up.
        const ptrdiff_t topRow = descriptor.bottomUp ? height - 1 : 0;
        descriptor.packedFrame(picture.originY, picture.lumaStride, chroma1, chroma2, picture.chromaStride,
                               dst + topRow * packedRowPitch(width, descriptor.bytesPerPixel), columns, rows,
                               descriptor.bottomUp ? -width : width, adjust);
    } else if (descriptor.planarFrame != nullptr) {
        // Planar output takes no account of bottomUp. The plane offsets come from the full buffer
        // size, not from the cut `columns` and `rows`.
        const PlanarLayout layout(width, height);
        descriptor.planarFrame(picture.originY, picture.lumaStride, chroma1, chroma2, picture.chromaStride, dst, width,
                               dst + layout.firstChroma, dst + layout.secondChroma, layout.chromaStride, columns, rows,
                               adjust);
    }
}

}  // namespace qumo
