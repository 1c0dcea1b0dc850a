/*
 * Builds planar 4:2:0 pictures whose planes are rounded up to whole 16-sample macroblocks and
 * ringed by a margin, and repeats border samples into that margin. A new picture is assembled in a
 * local and moved to the caller only once its three planes exist. Edges have to be extended again
 * after the samples change, since the margins are plain copies.
 */
#include "framework/padded_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qumo {
namespace {

// Keeps a plane's size inside 31 bits.
constexpr int kMaxDimension = 32768;

}  // namespace

bool paddedPictureInit(PaddedPicture& picture, int width, int height, int edge) {
    // Releasing first leaves the picture empty on each failure below, and frees the old planes
    // before new ones are requested.
    paddedPictureRelease(picture);
    // A negative height is legal and marks a flipped picture. The range test also keeps INT_MIN
    // away from std::abs.
    if (width < 1 || width > kMaxDimension || height == 0 || height < -kMaxDimension || height > kMaxDimension) {
        return false;
    }

    PaddedPicture fresh;
    fresh.width = width;
    fresh.height = std::abs(height);
    fresh.flipped = height < 0;
    fresh.edge = edge;
    fresh.mbCols = (fresh.width + 15) / 16;
    fresh.mbRows = (fresh.height + 15) / 16;
    // For 176 by 144 with an edge of 32, luma is 240 by 208 samples and chroma 120 by 104, exactly
    // a quarter.
    fresh.lumaStride = 16 * fresh.mbCols + 2 * edge;
    fresh.chromaStride = fresh.lumaStride / 2;
    fresh.lumaRows = 16 * fresh.mbRows + 2 * edge;

    const size_t lumaSize = static_cast<size_t>(fresh.lumaStride) * fresh.lumaRows;
    if (!fresh.planeY.allocate(lumaSize) || !fresh.planeU.allocate(lumaSize / 4) ||
        !fresh.planeV.allocate(lumaSize / 4)) {
        return false;
    }
    // Steps `edge` rows down and `edge` samples in, as edge * stride + edge.
    fresh.originY = fresh.planeY.data() + edge * (fresh.lumaStride + 1);
    fresh.originU = fresh.planeU.data() + edge / 2 * (fresh.chromaStride + 1);
    fresh.originV = fresh.planeV.data() + edge / 2 * (fresh.chromaStride + 1);
    // The origins stay valid because moving a Buffer swaps pointers and leaves the samples where
    // they are.
    picture = std::move(fresh);
    return true;
}

void paddedPictureRelease(PaddedPicture& picture) { picture = {}; }

void paddedPictureFill(PaddedPicture& picture, uint8_t y, uint8_t u, uint8_t v) {
    std::fill(picture.planeY.begin(), picture.planeY.end(), y);
    std::fill(picture.planeU.begin(), picture.planeU.end(), u);
    std::fill(picture.planeV.begin(), picture.planeV.end(), v);
}

void paddedPictureExtendEdges(PaddedPicture& picture, bool aligned) {
    // At a width of 180, the right margin is filled from column 192 if aligned, otherwise from
    // column 180, over the last macroblock's padding.
    const int width = aligned ? 16 * picture.mbCols : picture.width;
    const int height = aligned ? 16 * picture.mbRows : picture.height;
    extendPlaneEdges(picture.originY, picture.lumaStride, width, height, picture.edge);
    extendPlaneEdges(picture.originU, picture.chromaStride, width / 2, height / 2, picture.edge / 2);
    extendPlaneEdges(picture.originV, picture.chromaStride, width / 2, height / 2, picture.edge / 2);
}

void extendPlaneEdges(uint8_t* origin, int stride, int width, int height, int margin) {
    // A picture 1 sample wide has a chroma width of 0, where row[width - 1] would lie outside the
    // row.
    if (margin == 0 || width == 0 || height == 0) return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = origin + y * stride;
        std::memset(row - margin, row[0], margin);
        std::memset(row + width, row[width - 1], margin);
    }
    // The sides must be done by now: whole rows are copied with their side margins, which fills
    // the corners.
    uint8_t* top = origin - margin;
    uint8_t* bottom = top + (height - 1) * stride;
    for (int y = 1; y <= margin; ++y) {
        std::memcpy(top - y * stride, top, width + 2 * margin);
        std::memcpy(bottom + y * stride, bottom, width + 2 * margin);
    }
}

}  // namespace qumo
