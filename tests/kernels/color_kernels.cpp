/*
 * Holds the vector colour converters against scalar models of their arithmetic, or against a
 * portable converter where that is the reference. Planes draws the source picture and its
 * adjustment, packed and planar add a destination and return the call, and the list at the end
 * joins kernels to references. The destination starts with drawn samples too, so a write outside
 * the picture shows up as a difference between the two trials.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/color/converters.h"
#include "framework/color/dither.h"
#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

// ---- The arithmetic of the vector converters, a sample at a time ----

int clip(int value) { return std::clamp(value, 0, 255); }
// Scales the distance from 128 by gain / 256, so a gain of 256 changes nothing: at 128 a sample of
// 200 becomes 36 + 128 = 164. The shift rounds negative products down, so 127 at gain 128 stays
// 127 and does not move to 128.
int amplified(int sample, int gain, int offset) { return clip(((sample - 128) * gain >> 8) + offset + 128); }

template <int Bits>  // 32, 24, 16 for 5-6-5 or 15 for 5-5-5
void rgbModel(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int chromaStride, uint8_t* dst,
              int width, int height, int dstStride, const ColorAdjust& adjust) {
    // 15 and 16 bits both come to 2 bytes, 24 to 3 and 32 to 4.
    constexpr int kBytes = (Bits + 1) / 8;
    // dstStride counts pixels. Rows of 24 bits are padded to a multiple of 4 bytes, worked out on
    // the absolute value so that the sign survives: 33 gives 100 and -33 gives -100.
    const int pitch =
        Bits == 24 ? (3 * std::abs(dstStride) + 3) / 4 * 4 * (dstStride < 0 ? -1 : 1) : kBytes * dstStride;
    int offset = 0;
    for (int row = 0; row < height; ++row) {
        // Where the row starts in the noise table: halved from row to row while above 8, then
        // drawn afresh from 0 to 1023. A draw of 100 is followed by 50, 25, 12 and 6, and the next
        // row draws again.
        offset = offset > 8 ? offset / 2 : nextDitherRandom() & 0x3FF;
        for (int x = 0; x < width; ++x) {
            // Black is taken off after the adjustment and floored at 0, so luma below 16 cannot
            // turn negative.
            const int luma = std::max(amplified(y[row * yStride + x], adjust.contrast, adjust.brightness) - 16, 0);
            const int du = amplified(u[row / 2 * chromaStride + x / 2], adjust.saturation, 0) - 128;
            const int dv = amplified(v[row / 2 * chromaStride + x / 2], adjust.saturation, 0) - 128;
            // In 5-6-5 the first row reads the noise from the table's start, yet its offset has
            // still been drawn and is what the second row halves.
            const int noise = kBytes == 2 ? *ditherNoiseTable.at((Bits == 16 && row == 0 ? 0 : offset) + x) : 0;
            const auto channel = [&](int chroma) {
                // The factors carry 11 fractional bits and a scale of 4, which the last shift
                // removes with rounding. Luma 235 with neutral chroma gives 219 * 9576 >> 11 =
                // 1023, then 1025 >> 2 = 256, clipped to 255. That clip comes before the noise is
                // added, so noise below zero darkens even an overflowing channel.
                return clip(clip(((luma * 9576 >> 11) + chroma + 2) >> 2) + noise);
            };
            const uint32_t r = channel(dv * 13123 >> 11);
            const uint32_t g = channel((du * -3218 >> 11) + (dv * -6686 >> 11));
            const uint32_t b = channel(du * 16591 >> 11);
            // White packs to 0x7FFF in 5-5-5 and to 0xFFFF in 5-6-5.
            const uint32_t pixel = Bits == 15   ? b >> 3 | (g & 0xF8) << 2 | (r & 0xF8) << 7
                                   : Bits == 16 ? b >> 3 | (g & 0xFC) << 3 | (r & 0xF8) << 8
                                                : b | g << 8 | r << 16 | 0xFF000000;
            // Copies the low bytes of a little-endian word, so blue comes first and 24 bits drop
            // the 0xFF on top. The copy also needs no alignment of dst.
            std::memcpy(dst + row * pitch + x * kBytes, &pixel, kBytes);
        }
    }
}

void planarModel(const uint8_t* y, int yStride, const uint8_t* chroma1, const uint8_t* chroma2, int chromaStride,
                 uint8_t* dstY, int dstYStride, uint8_t* dstChroma1, uint8_t* dstChroma2, int dstChromaStride,
                 int width, int height, const ColorAdjust& adjust) {
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            dstY[row * dstYStride + x] = amplified(y[row * yStride + x], adjust.contrast, adjust.brightness);
            // Chroma sizes round down, so an odd last column or row writes luma only: 5 by 3 gives
            // 15 luma samples and 2 in each chroma plane.
            if (row >= height / 2 || x >= width / 2) continue;
            dstChroma1[row * dstChromaStride + x] = amplified(chroma1[row * chromaStride + x], adjust.saturation, 0);
            dstChroma2[row * dstChromaStride + x] = amplified(chroma2[row * chromaStride + x], adjust.saturation, 0);
        }
    }
}

// ---- Input ----

enum class Columns { Any, Macroblock };

struct Planes {
    Planes(Trial& trial, Columns columns) {
        const bool typical = trial.number() == 0;
        const bool widerThanTheNoise = trial.number() == 1;
        // Trial 1 is wider than one period of the dither noise, which the random widths up to 70
        // need not reach.
        width = typical ? 720 : widerThanTheNoise ? kDitherPeriod + 37 : trial.random.between(1, 70);
        if (columns == Columns::Macroblock) width = 16;
        height = typical ? 16 : trial.random.between(1, 11);
        stride = width + trial.random.between(1, 5);
        y = trial.pixels(width, height, stride);
        // Source chroma rounds up, so the odd last column and row have a sample to read: a width
        // of 5 has 3.
        u = trial.pixels((width + 1) / 2, (height + 1) / 2, stride);
        v = trial.pixels((width + 1) / 2, (height + 1) / 2, stride);
        // Trial 0 and about a third of the others keep the default adjustment.
        if (typical || trial.random.oneIn(3)) return;
        adjust = {trial.random.between(-127, 127), trial.random.between(0, 510), trial.random.between(0, 510)};
    }

    int width, height, stride;
    const uint8_t *y, *u, *v;
    ColorAdjust adjust;
};

auto packed(int bytesPerPixel, Columns columns = Columns::Any) {
    return [=](ColorConverter* kernel, Trial& trial) {
        const Planes in(trial, columns);
        const int pitch = packedRowPitch(in.stride, bytesPerPixel);
        const bool bottomUp = trial.random.oneIn(2);
        // Bottom-up output starts at the last row and gets a negative stride, so it fills the same
        // array: with 3 rows, dst begins 2 pitches in.
        uint8_t* dst =
            trial.pixels(in.width * bytesPerPixel, in.height, pitch) + (bottomUp ? (in.height - 1) * pitch : 0);
        return [=] {
            // Without the restart, the second of two calls would go on in the random sequence and
            // dither with other noise than the first.
            restartDitherRandom();
            kernel(in.y, in.stride, in.u, in.v, in.stride, dst, in.width, in.height, bottomUp ? -in.stride : in.stride,
                   in.adjust);
        };
    };
}

auto planar(Columns columns) {
    return [=](PlanarColorConverter* kernel, Trial& trial) {
        const Planes in(trial, columns);
        const int stride = in.stride + 2;
        uint8_t* y = trial.pixels(in.width, in.height, stride);
        // A picture one row high has no chroma rows, but pixels needs a height of at least 1.
        uint8_t* u = trial.pixels(in.width / 2, std::max(in.height / 2, 1), stride / 2);
        uint8_t* v = trial.pixels(in.width / 2, std::max(in.height / 2, 1), stride / 2);
        return [=] {
            kernel(in.y, in.stride, in.u, in.v, in.stride, y, stride, u, v, stride / 2, in.width, in.height, in.adjust);
        };
    };
}

KERNEL_FAMILIES(color) {
    // These are the reference of no member, and are listed to be timed.
    family(KERNEL(convertToBgra32_generic), {}, packed(4));
    family(KERNEL(convertToBgr24_generic), {}, packed(3));
    family(KERNEL(convertToRgb555Dither_generic), {}, packed(2));
    family(KERNEL(convertToRgb565Dither_generic), {}, packed(2));
    family(KERNEL(convertToPlanar_generic), {}, planar(Columns::Any));

    // A model has no name, so it serves as reference only and is not listed itself.
    family(model(rgbModel<32>), {KERNEL(convertToBgra32_mmx), KERNEL(convertToBgra32_sse2)}, packed(4));
    // The kernels listed with Columns::Macroblock are called at a width of 16 alone, though their
    // heights vary as for the others.
    family(model(rgbModel<32>), {KERNEL(convertToBgra32x2_mmx), KERNEL(convertToBgra32x2_sse2)},
           packed(4, Columns::Macroblock));
    family(model(rgbModel<24>), {KERNEL(convertToBgr24_mmx), KERNEL(convertToBgr24_sse2)}, packed(3));
    family(model(rgbModel<24>), {KERNEL(convertToBgr24x2_mmx), KERNEL(convertToBgr24x2_sse2)},
           packed(3, Columns::Macroblock));
    family(model(rgbModel<15>), {KERNEL(convertToRgb555Dither_mmx), KERNEL(convertToRgb555Dither_sse2)}, packed(2));
    family(model(rgbModel<16>), {KERNEL(convertToRgb565Dither_mmx), KERNEL(convertToRgb565Dither_sse2)}, packed(2));
    family(KERNEL(convertToYuy2_generic),
           {KERNEL(convertToYuy2_mmx), KERNEL(convertToYuy2_sse), KERNEL(convertToYuy2Stream_sse2)}, packed(2));
    family(KERNEL(convertToYuy2_generic),
           {KERNEL(convertToYuy2B_mmx), KERNEL(convertToYuy2B_sse), KERNEL(convertToYuy2BStream_sse2)},
           packed(2, Columns::Macroblock));
    family(KERNEL(convertToUyvy_generic), {KERNEL(convertToUyvy_sse2)}, packed(2));
    family(model(planarModel), {KERNEL(convertToPlanar_mmx), KERNEL(convertToPlanar_sse2)}, planar(Columns::Any));
    family(model(planarModel), {KERNEL(convertToPlanarB_mmx), KERNEL(convertToPlanarB_sse2)},
           planar(Columns::Macroblock));
}

}  // namespace
}  // namespace qumo::test
