// Media types: ownership of the format block, comparison, the bitmap header inside a video format, picture sizes.
#include <gtest/gtest.h>

#include "platform/dshow/media_type.h"

namespace {

TEST(MediaType, CopiesOwnTheirFormatAndCompareByIt) {
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&MEDIASUBTYPE_YV12);
    type.SetFormatType(&FORMAT_VideoInfo);
    ASSERT_NE(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)), nullptr);
    CMediaType copy(type);
    // Different addresses show that the copy has its own block. Otherwise the byte written through
    // the copy below would change both types and they would still compare equal.
    EXPECT_NE(copy.Format(), type.Format());
    EXPECT_TRUE(copy == type);
    copy.Format()[0] = 1;
    EXPECT_TRUE(copy != type);
    // Growing the block keeps the bytes already there, and the last byte of the larger block reads
    // as zero.
    ASSERT_NE(copy.ReallocFormatBuffer(sizeof(VIDEOINFOHEADER2)), nullptr);
    EXPECT_EQ(copy.Format()[0], 1);
    EXPECT_EQ(copy.Format()[sizeof(VIDEOINFOHEADER2) - 1], 0);

    // A subtype that was never set and a format type of GUID_NULL place no demand, so the YV12
    // type matches on its major type alone. Once a subtype is named it must agree, and YUY2 does
    // not.
    CMediaType partial(&MEDIATYPE_Video);
    partial.formattype = GUID_NULL;
    EXPECT_TRUE(partial.IsPartiallySpecified());
    EXPECT_TRUE(type.MatchesPartial(&partial));
    partial.SetSubtype(&MEDIASUBTYPE_YUY2);
    EXPECT_FALSE(type.MatchesPartial(&partial));

    // The created structure and its format block belong to the caller, and DeleteMediaType frees
    // both. The temporary in the comparison owns a further copy.
    AM_MEDIA_TYPE* created = CreateMediaType(&type);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(CMediaType(*created) == type);
    DeleteMediaType(created);
}

TEST(MediaType, TheBitmapHeaderIsFoundOnlyInsideItsBlock) {
    struct Case {
        GUID format;
        ULONG length;
        bool found;
        size_t offset;
    };
    // The offset 48 is two rectangles of 16 bytes, two 4-byte rates and an 8-byte frame time. The
    // second header has six more 4-byte fields before the bitmap header, which gives 72. One byte
    // too few, or a format without such a header, must give null.
    const Case cases[] = {
        {FORMAT_VideoInfo, sizeof(VIDEOINFOHEADER), true, 48},
        {FORMAT_VideoInfo, sizeof(VIDEOINFOHEADER) - 1, false, 0},
        {FORMAT_VideoInfo2, sizeof(VIDEOINFOHEADER2), true, 72},
        {FORMAT_VideoInfo2, sizeof(VIDEOINFOHEADER), false, 0},
        {FORMAT_None, sizeof(VIDEOINFOHEADER2), false, 0},
    };
    for (const Case& c : cases) {
        CMediaType type(&MEDIATYPE_Video);
        type.SetFormatType(&c.format);
        type.AllocFormatBuffer(c.length);
        const BITMAPINFOHEADER* header = HeaderOfVideoType(&type);
        EXPECT_EQ(header != nullptr, c.found) << c.length;
        if (header) {
            EXPECT_EQ(reinterpret_cast<const BYTE*>(header) - type.Format(), static_cast<ptrdiff_t>(c.offset));
        }
    }
}

TEST(MediaType, PictureSizesPadRowsToFourBytesAndRefuseWhatDoesNotFit) {
    // A negative height marks a top-down picture and counts by its magnitude: 720 pixels of 12
    // bits are 1080 bytes a row, times 576 rows is 622080.
    BITMAPINFOHEADER header{40, 720, -576, 1, 12, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetBitmapSize(&header), 720u * 576 * 3 / 2);
    header.biWidth = 3;
    header.biBitCount = 24;
    header.biHeight = 2;
    EXPECT_EQ(GetBitmapSize(&header), 24u);  // 9 bytes a row, padded to 12
    // The product does not fit the 32-bit result, so the answer is 0 and not a wrapped, far too
    // small size.
    header.biWidth = 0x7FFFFFFF;
    header.biHeight = 0x7FFFFFFF;
    EXPECT_EQ(GetBitmapSize(&header), 0u);
    header.biBitCount = 0xFFFF;
    EXPECT_EQ(GetBitmapSize(&header), 0u);
    header.biWidth = -4;
    EXPECT_EQ(GetBitmapSize(&header), 0u);
}

TEST(MediaType, FourCCSubtypesCarryTheCodeInTheirFirstWord) {
    // The code is little-endian: the bytes 59 56 31 32 spell YV12.
    const FOURCCMap yv12(0x32315659);
    EXPECT_TRUE(IsEqualGUID(yv12, MEDIASUBTYPE_YV12));
    EXPECT_EQ(FOURCCMap(&MEDIASUBTYPE_YUY2).GetFOURCC(), 0x32595559u);
}

}  // namespace
