/*
 * Plays the part of a frame driver: it sets up a decoder instance, draws random pictures straight
 * into slotC and runs the output stage over them. Drawing must come before output, which ends by
 * swapping the references, so that the picture just shown is then in slotB. The next P-VOP copies
 * its macroblocks that are not coded from there. The expected buffer is worked out apart from the
 * output stage, though with the same converters.
 */
#include "mpeg4/output/output_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "mpeg4/output/options.h"
#include "mpeg4/output/output_stage.h"
#include "support/test_decoder.h"

namespace qumo::mpeg4 {

OutputRig::OutputRig(int width, int height, const OutputFormatRecord& format, Road road)
    : buffer(test::outputSize(format), kUntouched), format_(format), road_(road) {
    createDecoder(*instance, CoreVersion::Qumo);
    // Setting the format can also set the size of the stream, so the real size is written
    // afterwards, and before the allocations that depend on it.
    EXPECT_EQ(setOutputFormat(state(), format), RESULT_OK);
    state().width = width;
    state().height = height;
    EXPECT_EQ(allocFrameBuffers(*instance), RESULT_OK);
    EXPECT_TRUE(allocOutputBuffers(state()));
    beginOutput(state(), buffer.data(), stride);
}

void OutputRig::set(DecoderOption option, int32_t value) { setOutputOption(state(), option, value); }

void OutputRig::draw(VopType type) {
    const Geometry& geometry = state().geometry;
    MacroblockMaps& maps = state().maps;
    state().vop.vopCodingType = type;
    state().decodePicture = state().displayPicture = instance->slotC;
    for (int mb = 0; mb < geometry.mbCount; ++mb) {
        const int x = mb % geometry.mbWidth;
        const int y = mb / geometry.mbWidth;
        const bool intra = type == VopType::I || random_.oneIn(5);
        // In a P-VOP about a fifth of the macroblocks are intra, and a third of the rest are not
        // coded.
        maps.mbTypes(x, y) = intra ? MbType::Intra : random_.oneIn(3) ? MbType::NotCoded : MbType::Inter;
        maps.mbQuant(x, y) = random_.between(2, 31);
        for (MotionVector& vector : maps.mbMotion(x, y)) {
            vector = {static_cast<int16_t>(random_.between(-40, 40)), static_cast<int16_t>(random_.between(-40, 40))};
        }
        for (int block = 0; block < 6; ++block) {
            const int plane = std::max(block - 3, 0);
            const int pitch = plane == 0 ? geometry.lumaStride : geometry.chromaStride;
            // Block 3 of macroblock (2, 1) has its corner at 8 * (3 * pitch + 5), which is row 24,
            // column 40.
            const int corner = 8 * (plane == 0 ? (2 * y + block / 2) * pitch + 2 * x + block % 2 : y * pitch + x);
            const int level = random_.between(100, 125);
            // Half of the blocks are nearly flat and the others rough, so filters that depend on
            // the content meet both. The largest sample is 125 + 30, which fits a byte.
            const int noise = random_.oneIn(2) ? 1 : random_.between(4, 30);
            for (int i = 0; i < 64; ++i) {
                const int at = corner + i / 8 * pitch + i % 8;
                instance->slotC[plane][at] = maps.mbTypes(x, y) == MbType::NotCoded ? instance->slotB[plane][at]
                                                                                    : level + random_.between(0, noise);
            }
        }
    }
}

void OutputRig::output(int decodedCount, bool wanted) {
    const Geometry& geometry = state().geometry;
    // Repeated for each picture, since a test may have replaced the buffer or changed the stride.
    beginOutput(state(), buffer.data(), stride);
    if (road_ == Road::Macroblock) preferMacroblockRoad(state());
    beginPicture(*instance, wanted);
    for (int mb = 0; mb < std::min(decodedCount, geometry.mbCount); ++mb) {
        postprocMacroblock(*instance, mb % geometry.mbWidth, mb / geometry.mbWidth);
    }
    finishPicture(*instance);
    swapReferenceSlots(*instance);
    swapReferenceFrames(state());
}

Bytes OutputRig::expectedBuffer(const Planes& planes) const {
    const Geometry& geometry = instance->state.geometry;
    const ColorAdjust& adjust = instance->state.output.colorAdjust;
    const int height = std::min(geometry.frameHeight, std::abs(format_.height));
    // A stride narrower than the picture cuts it as well.
    const int width = std::min({geometry.frameWidth, format_.width, stride > 0 ? stride : INT32_MAX});
    const int pitch = stride > 0 ? stride : width;
    ColorConverterDescriptor converters;
    initColorConverter(format_.compression, format_.bitCount, converters);

    Bytes expected(buffer.size(), kUntouched);
    if (converters.planarNarrow != nullptr) {
        // The chroma planes follow luma, the second a quarter of the luma size after the first:
        // for 32 by 32 they start at 1024 and 1280. YV12 swaps the two.
        uint8_t* first = expected.data() + pitch * height;
        uint8_t* second = expected.data() + 5 * pitch * height / 4;
        if (format_.compression == OUTPUT_YV12) std::swap(first, second);
        converters.planarNarrow(planes[0], geometry.lumaStride, planes[1], planes[2], geometry.chromaStride,
                                expected.data(), pitch, first, second, pitch / 2, width, height, adjust);
        return expected;
    }

    const int pixelSize = converters.bytesPerPixel;
    // The frame converter gets the whole macroblocks and the narrow one the rest: a width of 38
    // splits into 32 and 6.
    const int wide = width / 16 * 16;
    const int roomyStride = 4 * width;  // needs no padding
    Bytes rows(roomyStride * pixelSize * height);
    for (const auto& [convert, x, count] :
         {std::tuple{converters.packedFrame, 0, wide}, {converters.packedNarrow, wide, width - wide}}) {
        convert(planes[0] + x, geometry.lumaStride, planes[1] + x / 2, planes[2] + x / 2, geometry.chromaStride,
                &rows[x * pixelSize], count, height, roomyStride, adjust);
    }
    const bool bottomUp =
        format_.height > 0 && format_.compression != OUTPUT_YUY2 && format_.compression != OUTPUT_UYVY;
    // Rows of 24-bit pixels are padded to four bytes, so 50 pixels take 152 bytes and not 150.
    // Only the pixels are copied below; padding keeps kUntouched, which exposes any write outside
    // the picture.
    const int rowBytes = pixelSize == 3 ? (3 * pitch + 3) / 4 * 4 : pitch * pixelSize;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&rows[y * roomyStride * pixelSize], width * pixelSize,
                    &expected[(bottomUp ? height - 1 - y : y) * rowBytes]);
    }
    return expected;
}

}  // namespace qumo::mpeg4
