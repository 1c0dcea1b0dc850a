// Where pictures and indicators land in the caller's buffer, and what may be left as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mpeg4/output/output_rig.h"
#include "mpeg4/output/output_stage.h"

namespace qumo::mpeg4 {
namespace {

// Holds only after an output, whose swap puts the picture just drawn into slotB.
bool showsNewest(const OutputRig& rig) { return rig.buffer == rig.expectedBuffer(rig.instance->slotB); }

TEST(Writing, EveryLayoutAtEverySize) {
    const struct {
        uint32_t compression;
        int bitCount, heightSign;
    } formats[] = {{OUTPUT_I420, 12, 1}, {OUTPUT_YV12, 12, -1}, {OUTPUT_YUY2, 16, 1}, {OUTPUT_UYVY, 16, 1},
                   {OUTPUT_RGB, 32, 1},  {OUTPUT_RGB, 24, 1},   {OUTPUT_RGB, 24, -1}, {OUTPUT_ABGR, 32, -1}};
    // The sizes cover streams larger and smaller than the declared format, odd sizes down to a
    // single pixel, and strides wider and narrower than the picture. A stride of 0 means rows as
    // wide as the format.
    const struct {
        int width, height, declaredWidth, declaredHeight, stride;
    } sizes[] = {
        {32, 32, 32, 32, 0}, {50, 36, 50, 36, 0},  {35, 19, 35, 19, 0},  {1, 1, 1, 1, 0},      {34, 20, 41, 20, 41},
        {80, 64, 38, 22, 0}, {80, 64, 38, 22, 38}, {20, 18, 64, 48, 64}, {48, 16, 48, 16, 18},
    };
    for (const auto& [compression, bitCount, heightSign] : formats) {
        for (const auto& size : sizes) {
            for (const Road road : {Road::Picture, Road::Macroblock}) {
                const OutputFormatRecord format = {compression, bitCount, size.declaredWidth,
                                                   heightSign * size.declaredHeight};
                OutputRig rig(size.width, size.height, format, road);
                rig.stride = size.stride;
                rig.set(OPTION_BRIGHTNESS, 20);
                for (const VopType type : {VopType::I, VopType::P}) {
                    rig.draw(type);
                    rig.output();
                    ASSERT_TRUE(showsNewest(rig)) << "format " << compression << "/" << bitCount << ", " << size.width
                                                  << "x" << size.height << ", stride " << size.stride;
                }
            }
        }
    }
}

// The first two formats are refused only because the picture is not wanted; OUTPUT_USER is wanted
// but has no converter. The filters and the indicator are on, so neither may touch the buffer by
// itself.
TEST(Writing, NothingIsWrittenUnlessWantedAndConvertible) {
    for (const uint32_t compression : {OUTPUT_I420, OUTPUT_ARGB, OUTPUT_USER}) {
        OutputRig rig(32, 32, {compression, 32, 32, 32});
        rig.buffer.assign(4 * 32 * 32, OutputRig::kUntouched);
        rig.set(OPTION_POSTPROC_LEVEL, 6);
        rig.set(OPTION_SHOW_POSTPROC, 1);
        rig.draw(VopType::I);
        rig.output(INT32_MAX, compression == OUTPUT_USER);
        // Without a buffer, a direct call for the whole picture must also write nothing and name
        // no picture.
        beginOutput(rig.state(), nullptr, 0);
        postprocessPictureThreaded(*rig.instance);
        EXPECT_EQ(rig.buffer, Bytes(rig.buffer.size(), OutputRig::kUntouched));
        EXPECT_EQ(rig.state().output.lastWrittenPicture, Planes{});
    }
}

constexpr OutputFormatRecord kRgb = {OUTPUT_RGB, 32, 64, -64};

TEST(Writing, NotCodedMacroblocksStayInAReusedBuffer) {
    OutputRig rig(64, 64, kRgb);
    rig.draw(VopType::I);
    rig.output();
    // Wiping the buffer behind the decoder's back makes the skipped macroblocks visible, as they
    // keep the fill.
    std::ranges::fill(rig.buffer, OutputRig::kUntouched);
    rig.draw(VopType::P);
    rig.output();
    for (int mb = 0; mb < 16; ++mb) {
        // The alpha byte of each macroblock's first pixel tells whether it was written, as the
        // converter gives alpha a value other than the fill, where a colour could match it by
        // chance. Macroblock 5 starts at row 16, column 16, so its byte is 4 * 1040 + 3 = 4163.
        const uint8_t alpha = rig.buffer[4 * 16 * (mb / 4 * 64 + mb % 4) + 3];
        EXPECT_EQ(alpha == OutputRig::kUntouched, rig.state().maps.mbTypes(mb % 4, mb / 4) == MbType::NotCoded);
    }
}

TEST(Writing, NothingIsSkippedInABufferThatHoldsSomethingElse) {
    // The reference is shown with the option on, and the option is off again for the next picture.
    // The buffer then differs from the plain reference even where macroblocks are not coded.
    const auto referenceWith = [](DecoderOption option, int value) {
        return [=](OutputRig& rig) {
            rig.set(option, value);
            rig.draw(VopType::I);
            rig.output();
            rig.set(option, 0);
        };
    };
    // Each history leaves the buffer without the plain previous reference, by another look, place,
    // layout or picture. The replacement vector is made while the old one still exists, so its
    // address differs.
    const std::pair<const char*, std::function<void(OutputRig&)>> histories[] = {
        {"filters", referenceWith(OPTION_POSTPROC_LEVEL, 4)},
        {"grain", referenceWith(OPTION_WARMTH, 8)},
        {"contrast", referenceWith(OPTION_CONTRAST, 50)},
        {"another buffer", [](OutputRig& rig) { rig.buffer = Bytes(rig.buffer.size()); }},
        {"another stride",
         [](OutputRig& rig) {
             // Only 48 of the 64 pixels in a row are written now. The refill clears what the wider
             // rows left behind, which the expected buffer does not contain.
             rig.stride = 48;
             std::ranges::fill(rig.buffer, OutputRig::kUntouched);
         }},
        {"another picture",
         [](OutputRig& rig) {
             rig.state().displayPicture = rig.instance->slotA;
             postprocessPictureThreaded(*rig.instance);
         }},
        {"two references unseen",
         [](OutputRig& rig) {
             // The buffer is now two references behind, so a macroblock that is not coded in the
             // next picture may still be out of date there.
             for (int i = 0; i < 2; ++i) {
                 rig.draw(VopType::I);
                 rig.output(INT32_MAX, false);
             }
         }},
    };
    for (const auto& [name, history] : histories) {
        OutputRig rig(64, 64, kRgb);
        rig.draw(VopType::I);
        rig.output();
        history(rig);
        rig.draw(VopType::P);
        rig.output();
        EXPECT_TRUE(showsNewest(rig)) << name;
    }
}

TEST(Writing, APictureThatBreaksOffIsWrittenWhole) {
    OutputRig rig(64, 64, kRgb);
    rig.draw(VopType::I);
    rig.output();
    rig.draw(VopType::P);
    // These types are set after drawing, so the samples may differ from the previous picture all
    // the same. Only macroblocks 0 to 5 are announced, and the types of the last row must not lead
    // to skipping it.
    for (int x = 0; x < 4; ++x) rig.state().maps.mbTypes(x, 3) = MbType::NotCoded;  // left from an older picture
    rig.output(6);
    EXPECT_TRUE(showsNewest(rig));
}

// The map is signed bytes in the stream's terms; whatever a damaged one holds, no threshold table is read beyond its
// end.
TEST(Writing, QuantisersBeyondTheLargestCountAsTheLargest) {
    Bytes pictures[2];
    for (const bool damaged : {false, true}) {
        for (const Road road : {Road::Picture, Road::Macroblock}) {
            OutputRig rig(64, 64, {OUTPUT_I420, 12, 64, 64}, road);
            rig.set(OPTION_POSTPROC_LEVEL, 6);
            rig.draw(VopType::I);
            // The damaged values run from 128 to 254, which are -128 to -2 as signed bytes. Each
            // must filter like 31, and the other macroblocks get the same random quantisers in
            // both runs.
            for (int mb = 0; mb < 16; mb += 2) rig.state().maps.mbQuant(mb % 4, mb / 4) = damaged ? 128 + 9 * mb : 31;
            rig.output();
            pictures[damaged].insert(pictures[damaged].end(), rig.buffer.begin(), rig.buffer.end());
        }
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST(Writing, IndicatorsTakeThePixelSizeAndStayInside) {
    // The bar is 18 pixels long on the picture road and 30 on the macroblock road, cut to the
    // width of the picture. The last two cases are the same green in 5-5-5 and 5-6-5 bits, low
    // byte first.
    const struct {
        OutputFormatRecord format;
        Road road;
        int length, rowBytes;
        std::vector<int> pixel;  // -1 for a byte that stays
    } cases[] = {
        {{OUTPUT_I420, 12, 32, 16}, Road::Picture, 18, 32, {255}},
        {{OUTPUT_I420, 12, 10, 4}, Road::Picture, 10, 10, {255}},
        {{OUTPUT_UYVY, 16, 32, 16}, Road::Picture, 18, 64, {255, -1}},
        {{OUTPUT_YV12, 12, 32, 16}, Road::Macroblock, 30, 32, {255}},
        {{OUTPUT_UYVY, 16, 32, 16}, Road::Macroblock, 30, 64, {-1, 255}},
        {{OUTPUT_RGB, 32, 32, 16}, Road::Macroblock, 30, 128, {0, 255, 0, 255}},
        {{OUTPUT_RGB, 24, 10, -4}, Road::Macroblock, 10, 32, {0, 255, 0}},
        {{OUTPUT_RGB, 16, 32, 16}, Road::Macroblock, 30, 64, {0xE0, 0x03}},
        {{OUTPUT_BITFIELDS, 16, 32, 16}, Road::Macroblock, 30, 64, {0xE0, 0x07}},
    };
    for (const auto& [format, road, length, rowBytes, pixel] : cases) {
        OutputRig rig(32, 16, format, road);
        rig.set(OPTION_POSTPROC_LEVEL, 6);
        rig.set(OPTION_SHOW_POSTPROC, 1);
        rig.draw(VopType::I);
        rig.output();

        // For 16-bit RGB the expectation starts from the result itself, so these cases check only
        // the bytes of the bar.
        const bool dithered = format.bitCount == 16 && format.compression != OUTPUT_UYVY;
        Bytes expected = dithered ? rig.buffer : rig.expectedBuffer(rig.state().output.lastWrittenPicture);
        // The bar takes the first eight rows in memory, whichever way up the picture is, or all of
        // them when there are only four.
        for (int row = 0; row < std::min(8, std::abs(format.height)); ++row) {
            for (size_t i = 0; i < length * pixel.size(); ++i) {
                if (pixel[i % pixel.size()] >= 0) expected[row * rowBytes + i] = pixel[i % pixel.size()];
            }
        }
        EXPECT_EQ(rig.buffer, expected) << format.compression << "/" << format.bitCount;
    }
}

}  // namespace
}  // namespace qumo::mpeg4
