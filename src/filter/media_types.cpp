/*
 * Reads, measures and builds the format blocks of DirectShow video types. The lookups find the
 * bitmap header inside either VideoInfo layout, and the size functions check each side against
 * kMaxPictureSide before they multiply. buildOutputMediaType fills a VideoInfo type from one of
 * two ordered lists, and convertToVideoInfo2 can then widen that type. Both build a complete new
 * block before replaceFormat frees the old one, so a type is left unchanged when they fail.
 */
#include "filter/media_types.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "qumo/decoder.h"

namespace qumo::filter {
namespace {

// The header starts at byte 48 of a VideoInfo block and at byte 72 of a VideoInfo2 block, so the
// extra fields take 24 bytes.
constexpr size_t kVideoInfoHeaderOffset = offsetof(VIDEOINFOHEADER, bmiHeader);
constexpr size_t kVideoInfo2HeaderOffset = offsetof(VIDEOINFOHEADER2, bmiHeader);
// The VideoInfo2 fields between AvgTimePerFrame and the bitmap header.
constexpr size_t kVideoInfo2Extra = kVideoInfo2HeaderOffset - kVideoInfoHeaderOffset;

struct OutputFormat {
    const GUID* subtype;
    uint32_t compression;
    WORD bitCount;
};

// The three masks of 5-6-5 pixels follow the bitmap header.
constexpr DWORD kRgb565Masks[3] = {0xF800, 0x07E0, 0x001F};

const OutputFormat kYv12 = {&MEDIASUBTYPE_YV12, fourCCFromString("YV12"), 12};
const OutputFormat kYuy2 = {&MEDIASUBTYPE_YUY2, fourCCFromString("YUY2"), 16};
const OutputFormat kUyvy = {&MEDIASUBTYPE_UYVY, fourCCFromString("UYVY"), 16};
const OutputFormat kRgb32 = {&MEDIASUBTYPE_RGB32, BI_RGB, 32};
const OutputFormat kRgb24 = {&MEDIASUBTYPE_RGB24, BI_RGB, 24};
// BI_RGB at 16 bits means 5-5-5 by convention. 5-6-5 has to say BI_BITFIELDS and carry its masks.
const OutputFormat kRgb555 = {&MEDIASUBTYPE_RGB555, BI_RGB, 16};
const OutputFormat kRgb565 = {&MEDIASUBTYPE_RGB565, BI_BITFIELDS, 16};

// The index is the position that buildOutputMediaType takes, so reordering a list changes which
// type each position yields.
const OutputFormat* const kStandardList[] = {&kYuy2, &kYv12, &kRgb32, &kRgb24, &kRgb555, &kRgb565};
const OutputFormat* const kExtendedList[] = {&kYv12, &kYuy2, &kUyvy, &kRgb32, &kRgb24, &kRgb555, &kRgb565};

// Negative sides pass, since a negative height marks a top-down picture. The lower bound also
// keeps LONG_MIN away from std::abs, which cannot represent its result.
bool sideInRange(LONG side) { return side >= -kMaxPictureSide && side <= kMaxPictureSide; }

// Takes ownership of `block`, which must come from CoTaskMemAlloc. The old pointer must be null or
// from the same allocator.
void replaceFormat(AM_MEDIA_TYPE& type, BYTE* block, ULONG size) {
    CoTaskMemFree(type.pbFormat);
    type.pbFormat = block;
    type.cbFormat = size;
}

}  // namespace

GUID fourCCSubtype(uint32_t fourCC) {
    // "YV12" is 0x32315659 as a number and gives 32315659-0000-0010-8000-00AA00389B71. Case
    // counts: "XVID" and "xvid" give different GUIDs.
    return {fourCC, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

bool isVideoInfo(const AM_MEDIA_TYPE& type) { return type.formattype == FORMAT_VideoInfo; }
bool isVideoInfo2(const AM_MEDIA_TYPE& type) { return type.formattype == FORMAT_VideoInfo2; }

const BITMAPINFOHEADER* findBitmapHeader(const AM_MEDIA_TYPE& type) {
    size_t offset = 0;
    if (isVideoInfo(type)) {
        offset = kVideoInfoHeaderOffset;
    } else if (isVideoInfo2(type)) {
        offset = kVideoInfo2HeaderOffset;
    } else {
        return nullptr;
    }
    // The block must reach the end of the header: 88 bytes for VideoInfo, 112 for VideoInfo2.
    if (type.pbFormat == nullptr || type.cbFormat < offset + sizeof(BITMAPINFOHEADER)) return nullptr;
    return reinterpret_cast<const BITMAPINFOHEADER*>(type.pbFormat + offset);
}

BITMAPINFOHEADER* findBitmapHeader(AM_MEDIA_TYPE& type) {
    // std::as_const selects the const overload; without it this function would call itself without
    // end.
    return const_cast<BITMAPINFOHEADER*>(findBitmapHeader(std::as_const(type)));
}

bool sizeInRange(const BITMAPINFOHEADER& header) {
    return header.biWidth != 0 && header.biHeight != 0 && sideInRange(header.biWidth) && sideInRange(header.biHeight);
}

// Nothing is checked here. A non-null findBitmapHeader result shows that the block is there and
// long enough.
const RECT& sourceRect(const AM_MEDIA_TYPE& type) { return *reinterpret_cast<const RECT*>(type.pbFormat); }

std::optional<uint32_t> bitmapImageSize(const BITMAPINFOHEADER& header) {
    if (!sideInRange(header.biWidth) || !sideInRange(header.biHeight) || header.biWidth < 0) return std::nullopt;
    // Rows round up to whole 32-bit units: width 5 at 24 bits is 120 bits, rounded to 128, or 16
    // bytes. The mask is only 32 bits wide, which suffices because 16384 * 65535 + 31 stays below
    // 2^32; check this again before raising kMaxPictureSide.
    const uint64_t rowBytes = ((uint64_t{static_cast<uint32_t>(header.biWidth)} * header.biBitCount + 31) & ~31u) / 8;
    const uint64_t size = rowBytes * static_cast<uint64_t>(std::abs(header.biHeight));
    // Up to 32 bits a pixel the largest size is 2^30, so this refuses only larger bit counts, such
    // as 64 at full size.
    if (size > 0x7FFFFFFF) return std::nullopt;
    return static_cast<uint32_t>(size);
}

std::optional<size_t> decodedPictureSize(const BITMAPINFOHEADER& header, LONG stride, LONG height) {
    if (stride <= 0 || !sideInRange(stride) || !sideInRange(height)) return std::nullopt;
    const size_t pixels = static_cast<size_t>(stride), rows = static_cast<size_t>(std::abs(height));
    if (header.biCompression == fourCCFromString("YV12") || header.biCompression == fourCCFromString("I420") ||
        header.biCompression == fourCCFromString("IYUV")) {
        return planarPictureSize(stride, static_cast<int32_t>(rows));
    }
    // Any other compression is judged by its bit count alone. Only 24-bit rows need padding to
    // four bytes: a stride of 5 gives 15, rounded to 16. At 16 bits the same stride gives 10.
    switch (header.biBitCount) {
        case 16: return 2 * pixels * rows;
        case 24: return ((3 * pixels + 3) & ~size_t{3}) * rows;
        case 32: return 4 * pixels * rows;
        default: return std::nullopt;
    }
}

HRESULT buildOutputMediaType(AM_MEDIA_TYPE& type, int position, LONG width, LONG height, bool extended) {
    if (position < 0) return E_INVALIDARG;
    const size_t count = extended ? std::size(kExtendedList) : std::size(kStandardList);
    // This is a success code and `type` is left as it was, so callers must compare with S_OK and
    // not rely on SUCCEEDED.
    if (static_cast<size_t>(position) >= count) return VFW_S_NO_MORE_ITEMS;
    const OutputFormat& format = *(extended ? kExtendedList : kStandardList)[position];

    const bool masks = format.compression == BI_BITFIELDS;
    // 88 bytes, or 100 with the masks. biSize below still counts the header alone.
    const ULONG blockSize = sizeof(VIDEOINFOHEADER) + (masks ? sizeof kRgb565Masks : 0);
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(blockSize));
    if (block == nullptr) return E_OUTOFMEMORY;
    std::memset(block, 0, blockSize);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(block);
    BITMAPINFOHEADER& header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = format.bitCount;
    header.biCompression = format.compression;
    const std::optional<uint32_t> imageSize = bitmapImageSize(header);
    if (!imageSize) {
        CoTaskMemFree(block);
        return E_INVALIDARG;
    }
    header.biSizeImage = *imageSize;
    if (masks) std::memcpy(block + sizeof(VIDEOINFOHEADER), kRgb565Masks, sizeof kRgb565Masks);

    replaceFormat(type, block, blockSize);
    type.majortype = MEDIATYPE_Video;
    type.subtype = *format.subtype;
    type.formattype = FORMAT_VideoInfo;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = *imageSize;
    return S_OK;
}

// Checks the block's length but not its format type, so the caller must pass a VideoInfo type.
HRESULT convertToVideoInfo2(AM_MEDIA_TYPE& type) {
    if (type.pbFormat == nullptr || type.cbFormat < sizeof(VIDEOINFOHEADER)) return E_INVALIDARG;
    const ULONG newSize = type.cbFormat + kVideoInfo2Extra;
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(newSize));
    if (block == nullptr) return E_OUTOFMEMORY;
    std::memcpy(block, type.pbFormat, kVideoInfoHeaderOffset);
    std::memset(block + kVideoInfoHeaderOffset, 0, kVideoInfo2Extra);
    // Copies everything from the header on, so colour masks behind it move along: a 100-byte 5-6-5
    // block becomes 124 bytes.
    std::memcpy(block + kVideoInfo2HeaderOffset, type.pbFormat + kVideoInfoHeaderOffset,
                type.cbFormat - kVideoInfoHeaderOffset);
    auto* info = reinterpret_cast<VIDEOINFOHEADER2*>(block);
    // The aspect is that of the pixel counts, so 720 x 576 gives 720:576. The height loses its
    // sign, as a top-down picture has the same shape.
    info->dwPictAspectRatioX = static_cast<DWORD>(info->bmiHeader.biWidth);
    info->dwPictAspectRatioY = static_cast<DWORD>(std::abs(info->bmiHeader.biHeight));
    replaceFormat(type, block, newSize);
    type.formattype = FORMAT_VideoInfo2;
    return S_OK;
}

}  // namespace qumo::filter
