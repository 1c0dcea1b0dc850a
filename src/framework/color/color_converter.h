// Conversion from planar 4:2:0 to the output formats, and the choice of converters for a format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/color/color_adjust.h"
#include "framework/cpu.h"
#include "qumo/decoder.h"

namespace qumo {

struct PaddedPicture;

// Every converter writes exactly its rectangle, of any size, and leaves the MMX state empty.

// Reads (width + 1) / 2 by (height + 1) / 2 samples of U and V. `dstStride` counts pixels; a negative one writes the
// rows upward from `dst`.
using ColorConverter = void(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int chromaStride,
                            uint8_t* dst, int width, int height, int dstStride, const ColorAdjust& adjust);

// Converts width / 2 by height / 2 samples of each chroma plane.
using PlanarColorConverter = void(const uint8_t* y, int yStride, const uint8_t* chroma1, const uint8_t* chroma2,
                                  int chromaStride, uint8_t* dstY, int dstYStride, uint8_t* dstChroma1,
                                  uint8_t* dstChroma2, int dstChromaStride, int width, int height,
                                  const ColorAdjust& adjust);

// The bytes from one packed row to the next, with the sign of `stride`. Only 24-bit rows are padded.
[[gnu::always_inline]] constexpr int packedRowPitch(int stride, int bytesPerPixel) {
    if (bytesPerPixel != 3) return stride * bytesPerPixel;
    return stride < 0 ? -((-3 * stride + 3) & ~3) : (3 * stride + 3) & ~3;
}

// Where the planes of a planar picture of `stride` pixels a row and `height` rows lie in the caller's buffer: the
// luma at its start, the first chroma plane right after it, and the second so that it ends planarPictureSize bytes
// in. Both chroma planes have height / 2 rows of chromaStride bytes.
struct PlanarLayout {
    PlanarLayout(int stride, int height)
        : chromaStride(stride / 2),
          firstChroma(ptrdiff_t{stride} * height),
          secondChroma(static_cast<ptrdiff_t>(planarPictureSize(stride, height)) -
                       ptrdiff_t{chromaStride} * (height / 2)) {}

    int chromaStride;
    ptrdiff_t firstChroma, secondChroma;
};

// A packed format has the three packed converters and a planar format the three planar ones. The narrow converters
// are always the portable ones; the macroblock converters take exactly 16 columns.
struct ColorConverterDescriptor {
    bool uFirst = false;
    bool swapChroma = false;  // the picture's V plane is to be passed as the first chroma plane
    int bytesPerPixel = 0;    // 1 for planar formats
    ColorConverter* packedFrame = nullptr;
    ColorConverter* packedNarrow = nullptr;
    ColorConverter* packedMacroblock = nullptr;
    PlanarColorConverter* planarFrame = nullptr;
    PlanarColorConverter* planarNarrow = nullptr;
    PlanarColorConverter* planarMacroblock = nullptr;
    bool bottomUp = false;  // the owner's to set; only convertPicture reads it
};

// Chooses the converters of an output format for a processor and returns its bits per pixel. A format that has none
// leaves no converter in the descriptor and returns 0, OUTPUT_USER among them, but OUTPUT_RGB and OUTPUT_ABGR with an
// unsupported bit count return that bit count.
int selectColorConverter(uint32_t outputCode, int bitCount, ColorConverterDescriptor& descriptor, CpuFlags flags);

// Whether the descriptor converts at all.
bool hasConverter(const ColorConverterDescriptor& descriptor);

// The same for this processor.
int initColorConverter(uint32_t outputCode, int bitCount, ColorConverterDescriptor& descriptor);

// Converts the picture into a contiguous buffer for `width` by `height` pixels. A larger picture is cut; a smaller
// one takes the top-left corner.
void convertPicture(uint8_t* dst, int width, int height, const PaddedPicture& picture,
                    const ColorConverterDescriptor& descriptor, const ColorAdjust& adjust);

}  // namespace qumo
