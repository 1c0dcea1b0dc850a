/*
 * Places a logo in the picture, steps its strength and adds it to the samples. placeLogo picks the
 * bitmap and the position, and blendLogoMb and blendLogoArea do nothing while the bitmap is null.
 * updateLogoFade works from the last strength, so the caller must keep alpha between calls.
 */
#include "postproc/logo.h"

#include <algorithm>

#include "framework/saturate.h"

namespace qumo::postproc {
namespace {

constexpr int kLeastWidth = 80;
constexpr int kLeastHeight = 32;
constexpr int kWidestForSmallLogo = 352;
constexpr int kLeastMargin = 8;

// The frame numbers between two phases of the fade. They leave the strength as it is.
constexpr int kFadeInStart = 25;
constexpr int kHoldStart = 175;
constexpr int kFadeOutStart = 275;
constexpr int kFadeOutEnd = 425;
constexpr int kHoldAlpha = 150;

void blend(uint8_t* dst, int stride, const uint8_t* logo, int logoStride, int width, int height, int alpha) {
    for (int y = 0; y < height; ++y, dst += stride, logo += logoStride) {
        // At alpha 150 a logo sample of 100 adds 100 x 150 / 255 = 58. The sum can pass 255, hence
        // the saturation.
        for (int x = 0; x < width; ++x) dst[x] = saturateU8(dst[x] + logo[x] * alpha / UINT8_MAX);
    }
}

}  // namespace

void placeLogo(LogoRect& rect, int width, int height) {
    rect = {};
    if (width < kLeastWidth || height < kLeastHeight) return;
    const LogoBitmap& bitmap = width <= kWidestForSmallLogo ? smallLogoBitmap : largeLogoBitmap;
    // Rounding down to 16 can widen the margin: a bitmap 64 wide in a picture 352 wide starts at
    // 280 / 16 * 16 = 272, which leaves 16 samples.
    rect = {(width - bitmap.width - kLeastMargin) / 16 * 16, (height - bitmap.height - kLeastMargin) / 16 * 16,
            &bitmap};
}

// A chunk that fails to decode comes here without moving the frame number on, so both fades need their bounds.
void updateLogoFade(int frameNumber, int& alpha) {
    const auto within = [frameNumber](int start, int end) { return start < frameNumber && frameNumber < end; };
    if (frameNumber < kFadeInStart || frameNumber > kFadeOutEnd) {
        alpha = 0;
    } else if (within(kFadeInStart, kHoldStart)) {
        // Stepped once per frame from 0, the strength is 149 after frame 174, and frame 176 sets
        // the full 150.
        alpha = std::min(alpha + 1, kHoldAlpha);
    } else if (within(kHoldStart, kFadeOutStart)) {
        alpha = kHoldAlpha;
    } else if (within(kFadeOutStart, kFadeOutEnd)) {
        alpha = std::max(alpha - 1, 0);
    }
}

void blendLogo16x16_generic(uint8_t* block, int stride, const uint8_t* logo, int logoStride, int alpha) {
    blend(block, stride, logo, logoStride, 16, 16, alpha);
}

void blendLogoRect_generic(uint8_t* dst, int stride, const uint8_t* logo, int width, int height, int alpha) {
    blend(dst, stride, logo, width, width, height, alpha);
}

void blendLogoMb(BlendLogo16x16* kernel, const LogoRect& rect, uint8_t* block, int stride, int x, int y, int alpha) {
    const LogoBitmap* logo = rect.logoBitmap;
    const int column = x - rect.logoX;
    const int row = y - rect.logoY;
    // Testing the first sample is enough for macroblocks on the 16-sample grid, as the logo's
    // position and size are multiples of 16: each lies wholly inside or outside.
    if (logo == nullptr || column < 0 || column >= logo->width || row < 0 || row >= logo->height) return;
    kernel(block, stride, logo->samples + row * logo->width + column, logo->width, alpha);
}

void blendLogoArea(BlendLogoRect* kernel, const LogoRect& rect, uint8_t* plane, int stride, int alpha) {
    const LogoBitmap* logo = rect.logoBitmap;
    if (logo == nullptr) return;
    kernel(plane + rect.logoY * stride + rect.logoX, stride, logo->samples, logo->width, logo->height, alpha);
}

}  // namespace qumo::postproc
