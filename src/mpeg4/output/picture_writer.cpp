/*
 * Applies grain and logo to the luma plane and converts areas of a picture into the caller's
 * buffer. Every conversion ends in writeRectangle, which cuts the macroblock range to the
 * OutputWindow, splits off a narrow right edge, and hands each part to writePlanar or writePacked.
 * Those pick a converter by the shape of the area. The row hooks use applyMbEffects and then
 * writeMacroblocks, whole pictures go through outputFrame, and filter bands use writeRows.
 */
#include "mpeg4/output/picture_writer.h"

#include <algorithm>

#include "framework/color/color_converter.h"
#include "mpeg4/core/kernel_table.h"
#include "mpeg4/output/output_window.h"

namespace qumo::mpeg4 {
namespace {

// It starts at a macroblock, and is a whole number of them wide or less than one.
struct Area {
    int x, y, width, height;

    bool isNarrow() const { return width < 16; }
    // The height may be less than 16, as in a bottom row that the window cuts.
    bool isMacroblock() const { return width == 16 && height <= 16; }
};

// The samples of an area, with the chroma planes in the order of the output.
struct Source {
    Source(const DecoderState& state, const Planes& planes, const Area& area)
        : lumaStride(state.geometry.lumaStride), chromaStride(state.geometry.chromaStride) {
        const bool swap = state.output.colorConverter.swapChroma;
        // Chroma has half the resolution both ways: an area at x 32, y 16 starts 8 chroma rows
        // down and 16 samples in. Areas start on macroblock corners, so the halves are exact.
        const int chromaOffset = area.y / 2 * chromaStride + area.x / 2;
        luma = planes[postproc::kPlaneY] + area.y * lumaStride + area.x;
        // Exchanging the pointers here lets one converter serve both chroma orders.
        chroma1 = planes[swap ? postproc::kPlaneV : postproc::kPlaneU] + chromaOffset;
        chroma2 = planes[swap ? postproc::kPlaneU : postproc::kPlaneV] + chromaOffset;
    }

    int lumaStride, chromaStride;
    const uint8_t *luma, *chroma1, *chroma2;
};

void writePlanar(const OutputState& output, const OutputWindow& window, const Source& source, const Area& area) {
    const ColorConverterDescriptor& converters = output.colorConverter;
    PlanarColorConverter* convert = area.isNarrow()       ? converters.planarNarrow
                                    : area.isMacroblock() ? converters.planarMacroblock
                                                          : converters.planarFrame;
    // The chroma planes are placed after the stride and height of the window, not those of the
    // decoded frame.
    const PlanarLayout layout(window.stride, window.height);
    const ptrdiff_t chromaOffset = ptrdiff_t{area.y / 2} * layout.chromaStride + area.x / 2;
    convert(source.luma, source.lumaStride, source.chroma1, source.chroma2, source.chromaStride,
            window.pixel(area.x, area.y), window.stride, window.buffer + layout.firstChroma + chromaOffset,
            window.buffer + layout.secondChroma + chromaOffset, layout.chromaStride, area.width, area.height,
            output.colorAdjust);
}

void writePacked(const OutputState& output, const OutputWindow& window, const Source& source, const Area& area) {
    const ColorConverterDescriptor& converters = output.colorConverter;
    ColorConverter* convert = area.isNarrow()       ? converters.packedNarrow
                              : area.isMacroblock() ? converters.packedMacroblock
                                                    : converters.packedFrame;
    // In a bottom-up window of 288 rows, an area at y 16 begins at row 288 - 1 - 16 = 271, and the
    // negative stride below then leads the converter upwards through memory.
    const int row = output.bottomUp ? window.height - 1 - area.y : area.y;
    convert(source.luma, source.lumaStride, source.chroma1, source.chroma2, source.chromaStride,
            window.pixel(area.x, row), area.width, area.height, output.bottomUp ? -window.stride : window.stride,
            output.colorAdjust);
}

// The narrow converters may round differently from the others. They get the same columns however the picture is
// divided: those right of the last whole macroblock.
void writeRectangle(const DecoderState& state, const Planes& planes, int fromX, int toX, int fromY, int toY) {
    const OutputWindow window(state);
    const int x = 16 * fromX;
    const int y = 16 * fromY;
    // Macroblocks wholly outside the window give zero or less here, and the check below drops
    // them.
    const int width = std::min(16 * toX, window.width) - x;
    const int height = std::min(16 * toY, window.height) - y;
    if (width <= 0 || height <= 0) return;

    const auto write = state.output.outputBytesPerPixel == kPlanarOutput ? writePlanar : writePacked;
    const int rest = width % 16;
    // A window 360 wide gives 352 and 8 for a full row. Starting at macroblock 20, the remaining
    // 40 columns give 32 and 8, so the narrow part again begins at column 352.
    for (const Area area : {Area{x, y, width - rest, height}, Area{x + width - rest, y, rest, height}}) {
        // Either part can be empty: the right one when the width is a multiple of 16, the left one
        // when fewer than 16 columns remain.
        if (area.width > 0) write(state.output, window, Source(state, planes, area), area);
    }
}

}  // namespace

void applyMbEffects(DecoderState& state, const Planes& planes, int mbX, int mbY) {
    OutputState& output = state.output;
    if (!output.hasEffects()) return;
    const postproc::PostprocKernels& kernels = initKernelTable().postproc;
    const int stride = state.geometry.lumaStride;
    uint8_t* block = planes[postproc::kPlaneY] + 16 * (mbY * stride + mbX);
    // Grain goes on before the logo, so the logo is blended over it; outputFrame keeps the same
    // order.
    if (output.warmthEnabled) kernels.warmthBlock16x16(output.warmth, block, 16 * mbX);
    if (output.logoShown()) {
        blendLogoMb(kernels.blendLogo16x16, output.logoRect, block, stride, 16 * mbX, 16 * mbY, output.logoAlpha);
    }
}

void writeMacroblocks(DecoderState& state, const Planes& planes, int fromX, int toX, int mbY) {
    // Records the planes even if the window then cuts the whole range away.
    state.output.lastWrittenPicture = planes;
    writeRectangle(state, planes, fromX, toX, mbY, mbY + 1);
}

void outputFrame(DecoderState& state, const Planes& planes) {
    OutputState& output = state.output;
    const Geometry& geometry = state.geometry;
    const postproc::PostprocKernels& kernels = initKernelTable().postproc;
    uint8_t* luma = planes[postproc::kPlaneY];
    // The grain and logo change these planes, so when either is on, callers must pass postFrame
    // freshly filled; a second pass would add the effects twice.
    if (output.warmthEnabled) kernels.warmthPlane(output.warmth, luma, geometry.mbWidth, geometry.mbHeight);
    if (output.logoShown()) {
        blendLogoArea(kernels.blendLogoRect, output.logoRect, luma, geometry.lumaStride, output.logoAlpha);
    }
    output.lastWrittenPicture = planes;
    writeRectangle(state, planes, 0, geometry.mbWidth, 0, geometry.mbHeight);
}

// Takes a const state and does not set lastWrittenPicture, because several bands may be in here
// together; filterInBandsAndOutput sets it afterwards.
void writeRows(const DecoderState& state, const Planes& planes, int fromRow, int toRow) {
    writeRectangle(state, planes, 0, state.geometry.mbWidth, fromRow, toRow);
}

}  // namespace qumo::mpeg4
