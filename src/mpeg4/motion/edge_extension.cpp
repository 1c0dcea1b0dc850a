#include "mpeg4/motion/edge_extension.h"

#include <cstddef>
#include <cstring>

namespace qumo::mpeg4 {
namespace {

// A fill of constant size is a single store, where one of `border` bytes would be a call for every row.
constexpr int kFillStep = 8;

void extendRow(uint8_t* row, int width, int border) {
    const uint8_t first = row[0];
    const uint8_t last = row[width - 1];
    for (int x = 0; x < border; x += kFillStep) {
        std::memset(row - border + x, first, kFillStep);
        std::memset(row + width + x, last, kFillStep);
    }
}

}  // namespace

void extendEdgesOld(uint8_t* origin, int width, int height, int stride, int border) {
    if (width <= 0 || height <= 0) return;
    const auto rowAt = [=](int y) { return origin + static_cast<ptrdiff_t>(y) * stride; };
    for (int y = 0; y < height; ++y) extendRow(rowAt(y), width, border);

    const size_t rowBytes = width + 2 * border;
    for (int i = 1; i <= border; ++i) {
        std::memcpy(rowAt(-i) - border, rowAt(0) - border, rowBytes);
        std::memcpy(rowAt(height - 1 + i) - border, rowAt(height - 1) - border, rowBytes);
    }
}

void extendPlaneEdges(uint8_t* origin, int width, int height, int stride, int border) {
    extendEdgesOld(origin, (width + border - 1) & -border, (height + border - 1) & -border, stride, border);
}

}  // namespace qumo::mpeg4
