#include "filter/media_types.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qumo::filter {
namespace {

struct OwnedType : AM_MEDIA_TYPE {
    OwnedType() : AM_MEDIA_TYPE{} {}
    OwnedType(const OwnedType&) = delete;
    OwnedType& operator=(const OwnedType&) = delete;
    ~OwnedType() { CoTaskMemFree(pbFormat); }
};

TEST(OutputMediaTypes, OfferEachFormatInItsListsOrder) {
    struct Offered {
        const GUID* subtype;
        DWORD compression;
        WORD bitCount;
        DWORD imageSize;  // of 34 x 10: rows padded to four bytes
    };
    const Offered yv12 = {&MEDIASUBTYPE_YV12, fourCCFromString("YV12"), 12, 52 * 10};
    const Offered yuy2 = {&MEDIASUBTYPE_YUY2, fourCCFromString("YUY2"), 16, 68 * 10};
    const Offered uyvy = {&MEDIASUBTYPE_UYVY, fourCCFromString("UYVY"), 16, 68 * 10};
    const Offered rgb32 = {&MEDIASUBTYPE_RGB32, BI_RGB, 32, 136 * 10};
    const Offered rgb24 = {&MEDIASUBTYPE_RGB24, BI_RGB, 24, 104 * 10};
    const Offered rgb555 = {&MEDIASUBTYPE_RGB555, BI_RGB, 16, 68 * 10};
    const Offered rgb565 = {&MEDIASUBTYPE_RGB565, BI_BITFIELDS, 16, 68 * 10};
    const std::vector<Offered> standard = {yuy2, yv12, rgb32, rgb24, rgb555, rgb565};
    const std::vector<Offered> extended = {yv12, yuy2, uyvy, rgb32, rgb24, rgb555, rgb565};
    for (bool isExtended : {false, true}) {
        const std::vector<Offered>& list = isExtended ? extended : standard;
        for (size_t position = 0; position < list.size(); ++position) {
            OwnedType type;
            ASSERT_EQ(buildOutputMediaType(type, static_cast<int>(position), 34, 10, isExtended), S_OK);
            EXPECT_EQ(type.majortype, MEDIATYPE_Video);
            EXPECT_EQ(type.subtype, *list[position].subtype) << position;
            EXPECT_EQ(type.formattype, FORMAT_VideoInfo);
            EXPECT_FALSE(type.bTemporalCompression);
            const BITMAPINFOHEADER* header = findBitmapHeader(type);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->biSize, 40u);
            EXPECT_EQ(header->biWidth, 34);
            EXPECT_EQ(header->biHeight, 10);
            EXPECT_EQ(header->biPlanes, 1);
            EXPECT_EQ(header->biCompression, list[position].compression);
            EXPECT_EQ(header->biBitCount, list[position].bitCount);
            EXPECT_EQ(header->biSizeImage, list[position].imageSize);
            EXPECT_EQ(type.lSampleSize, list[position].imageSize);
        }
        OwnedType past;
        EXPECT_EQ(buildOutputMediaType(past, static_cast<int>(list.size()), 34, 10, isExtended), VFW_S_NO_MORE_ITEMS);
        EXPECT_EQ(buildOutputMediaType(past, -1, 34, 10, isExtended), E_INVALIDARG);
    }
}

TEST(OutputMediaTypes, GiveRgb565ItsMasks) {
    OwnedType type;
    ASSERT_EQ(buildOutputMediaType(type, 5, 16, 16, false), S_OK);
    ASSERT_EQ(type.cbFormat, sizeof(VIDEOINFOHEADER) + 12);
    DWORD masks[3];
    std::memcpy(masks, type.pbFormat + sizeof(VIDEOINFOHEADER), sizeof masks);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
}

TEST(OutputMediaTypes, RefuseSizesThatCannotBeCounted) {
    OwnedType type;
    EXPECT_EQ(buildOutputMediaType(type, 2, 0x7FFFFFFF, 0x7FFFFFFF, false), E_INVALIDARG);
    EXPECT_EQ(type.pbFormat, nullptr);
    BITMAPINFOHEADER header{40, 70000, 70000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_FALSE(bitmapImageSize(header));
    EXPECT_FALSE(decodedPictureSize(header, 70000, 70000));
    header.biWidth = header.biHeight = 100;
    EXPECT_EQ(bitmapImageSize(header), 40000u);
}

TEST(OutputMediaTypes, CountTheBytesThatTheDecoderWrites) {
    BITMAPINFOHEADER header{};
    header.biCompression = fourCCFromString("YV12");
    header.biBitCount = 12;
    EXPECT_EQ(decodedPictureSize(header, 6, -4), 6u * 4 + 2 * 3 * 2);
    // At an odd size the second chroma plane starts 5/4 of the luma in, past the end of the first.
    EXPECT_EQ(decodedPictureSize(header, 11, 5), 55u + 10 + 3 + 10);
    header.biCompression = fourCCFromString("I420");
    EXPECT_EQ(decodedPictureSize(header, 10, -5), 50u + 10 + 2 + 10);
    header.biCompression = BI_RGB;
    header.biBitCount = 24;
    EXPECT_EQ(decodedPictureSize(header, 3, 2), 12u * 2);  // 9 bytes a row, padded to 12
    header.biBitCount = 16;
    EXPECT_EQ(decodedPictureSize(header, 3, 2), 12u);
    header.biBitCount = 8;
    EXPECT_FALSE(decodedPictureSize(header, 3, 2));
    EXPECT_FALSE(decodedPictureSize(header, 0, 2));
}

TEST(VideoInfo2, KeepsTheTimesAndTheHeaderAndTakesThePictureAspect) {
    OwnedType type;
    ASSERT_EQ(buildOutputMediaType(type, 5, 720, 576, false), S_OK);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
    info->AvgTimePerFrame = 400000;
    info->rcTarget = {1, 2, 3, 4};
    const ULONG oldLength = type.cbFormat;
    ASSERT_EQ(convertToVideoInfo2(type), S_OK);
    EXPECT_EQ(type.formattype, FORMAT_VideoInfo2);
    ASSERT_EQ(type.cbFormat, oldLength + 24);
    const auto* info2 = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
    EXPECT_EQ(info2->AvgTimePerFrame, 400000);
    EXPECT_EQ(info2->rcTarget.bottom, 4);
    EXPECT_EQ(info2->dwPictAspectRatioX, 720u);
    EXPECT_EQ(info2->dwPictAspectRatioY, 576u);
    EXPECT_EQ(info2->dwInterlaceFlags, 0u);
    EXPECT_EQ(info2->bmiHeader.biCompression, DWORD{BI_BITFIELDS});
    EXPECT_EQ(findBitmapHeader(type), &info2->bmiHeader);
    DWORD red = 0;
    std::memcpy(&red, type.pbFormat + sizeof(VIDEOINFOHEADER2), sizeof red);
    EXPECT_EQ(red, 0xF800u) << "the masks follow the header";
}

TEST(VideoInfo2, RefusesBlocksShorterThanTheirHeader) {
    OwnedType type;
    type.formattype = FORMAT_VideoInfo;
    type.cbFormat = sizeof(VIDEOINFOHEADER) - 1;
    type.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(type.cbFormat));
    std::memset(type.pbFormat, 0, type.cbFormat);
    EXPECT_EQ(findBitmapHeader(type), nullptr);
    EXPECT_EQ(convertToVideoInfo2(type), E_INVALIDARG);
    type.formattype = FORMAT_VideoInfo2;
    EXPECT_EQ(findBitmapHeader(type), nullptr);
    type.formattype = GUID_NULL;
    EXPECT_EQ(findBitmapHeader(type), nullptr);
}

}  // namespace
}  // namespace qumo::filter
