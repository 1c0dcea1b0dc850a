// A planar 4:2:0 picture with margins.
#pragma once

#include <cstdint>

#include "framework/memory.h"

namespace qumo {

// The planes cover whole macroblocks, with `edge` samples around luma and half as many around chroma.
struct PaddedPicture {
    int width = 0;
    int height = 0;  // always positive
    int lumaStride = 0;
    int chromaStride = 0;
    int lumaRows = 0;  // with both margins
    int edge = 0;
    int mbCols = 0;
    int mbRows = 0;
    bool flipped = false;  // the height was given negative

    // The top-left sample of the picture in each plane.
    uint8_t* originY = nullptr;
    uint8_t* originU = nullptr;
    uint8_t* originV = nullptr;

    Buffer<uint8_t> planeY, planeU, planeV;

    bool allocated() const { return !planeY.empty(); }
};

// Allocates zeroed planes. A failure, for want of memory or an absurd size, leaves the picture without any.
[[nodiscard]] bool paddedPictureInit(PaddedPicture& picture, int width, int height, int edge);

void paddedPictureRelease(PaddedPicture& picture);

// Sets every sample, the margins' too.
void paddedPictureFill(PaddedPicture& picture, uint8_t y, uint8_t u, uint8_t v);

// Repeats the border samples through the margins: those of the picture or, if `aligned`, of its whole macroblocks.
void paddedPictureExtendEdges(PaddedPicture& picture, bool aligned);

// The same for one plane of `width` by `height` samples.
void extendPlaneEdges(uint8_t* origin, int stride, int width, int height, int margin);

}  // namespace qumo
