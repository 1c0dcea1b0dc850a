/*
 * Keeps a constant table of the output formats, looks one up by its exact, case-sensitive name,
 * and works out a picture's bytes from its code and bit count.
 */
#include "picture_format.h"

#include "qumo/decoder.h"

namespace qumo::host {
namespace {

// RGB32, RGB24 and RGB555 share one code, so only the bit count tells them apart.
constexpr PictureFormat kFormats[] = {
    {"I420", OUTPUT_I420, 12}, {"YV12", OUTPUT_YV12, 12}, {"YUY2", OUTPUT_YUY2, 16},  {"UYVY", OUTPUT_UYVY, 16},
    {"RGB32", OUTPUT_RGB, 32}, {"RGB24", OUTPUT_RGB, 24}, {"RGB555", OUTPUT_RGB, 16}, {"RGB565", OUTPUT_BITFIELDS, 16},
};

}  // namespace

bool PictureFormat::isRgb() const { return compression == OUTPUT_RGB || compression == OUTPUT_BITFIELDS; }

bool PictureFormat::isPlanar() const { return compression == OUTPUT_I420 || compression == OUTPUT_YV12; }

size_t PictureFormat::pictureSize(int width, int height) const {
    const size_t columns = width;
    // Must come before the packed sizes: 12 / 8 is 1 in integers, which would count the luma
    // alone.
    if (isPlanar()) return static_cast<size_t>(planarPictureSize(width, height));
    // Each row is rounded up to four bytes: 5 pixels take 15 bytes, stored as 16.
    if (bitCount == 24) return (3 * columns + 3) / 4 * 4 * height;
    return columns * (bitCount / 8) * height;
}

const PictureFormat* findPictureFormat(std::string_view name) {
    for (const PictureFormat& format : kFormats) {
        if (format.name == name) return &format;
    }
    return nullptr;
}

}  // namespace qumo::host
