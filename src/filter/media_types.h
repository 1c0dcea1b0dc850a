// The video media types that the filter takes and offers, and their bitmap headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/dshow/windows_types.h"

namespace qumo::filter {

constexpr uint32_t fourCCFromString(const char (&text)[5]) {
    return uint32_t{static_cast<uint8_t>(text[0])} | uint32_t{static_cast<uint8_t>(text[1])} << 8 |
           uint32_t{static_cast<uint8_t>(text[2])} << 16 | uint32_t{static_cast<uint8_t>(text[3])} << 24;
}

// The subtype GUID that carries a FourCC in its first 32 bits.
GUID fourCCSubtype(uint32_t fourCC);

bool isVideoInfo(const AM_MEDIA_TYPE& type);
bool isVideoInfo2(const AM_MEDIA_TYPE& type);

// The header of a VideoInfo or VideoInfo2 type; null for any other format, or a format block too short to hold it.
const BITMAPINFOHEADER* findBitmapHeader(const AM_MEDIA_TYPE& type);
BITMAPINFOHEADER* findBitmapHeader(AM_MEDIA_TYPE& type);

// The largest picture side that the filter takes. Larger sizes are refused before anything is multiplied by them.
inline constexpr LONG kMaxPictureSide = 16384;

// Both sides of the header are nonzero and at most kMaxPictureSide either way.
bool sizeInRange(const BITMAPINFOHEADER& header);

// The source rectangle, with which both VideoInfo blocks begin. The type must have one of them.
const RECT& sourceRect(const AM_MEDIA_TYPE& type);

// The image size of a bitmap header, rows padded to four bytes; nothing for a size out of range.
std::optional<uint32_t> bitmapImageSize(const BITMAPINFOHEADER& header);

// The bytes that the decoder writes for a picture of `header`'s format, `stride` pixels a row and `height` rows (a
// planar one as planarPictureSize counts them); nothing for a format that it cannot write or a size out of range.
std::optional<size_t> decodedPictureSize(const BITMAPINFOHEADER& header, LONG stride, LONG height);

// Output type `position` of the list for a `width` x `height` input: YUY2, YV12, RGB32, RGB24, RGB555, RGB565, or
// with `extended` YV12, YUY2, UYVY and the same four. The type's old format block is freed.
HRESULT buildOutputMediaType(AM_MEDIA_TYPE& type, int position, LONG width, LONG height, bool extended);

// Turns a VideoInfo type into VideoInfo2, with the picture aspect of its header's size.
HRESULT convertToVideoInfo2(AM_MEDIA_TYPE& type);

}  // namespace qumo::filter
