// The logo, which brightens the luma near the bottom-right corner during the first pictures of a stream.
#pragma once

#include <cstdint>

namespace qumo::postproc {

inline constexpr int kInitialLogoAlpha = 255;  // until the first updateLogoFade; nothing is blended with it

struct LogoBitmap {
    int width, height;       // multiples of 16
    const uint8_t* samples;  // what a strength of 255 adds
};
extern const LogoBitmap smallLogoBitmap;
extern const LogoBitmap largeLogoBitmap;

struct LogoRect {
    int logoX = 0;  // both multiples of 16
    int logoY = 0;
    const LogoBitmap* logoBitmap = nullptr;  // null in a picture too small for a logo
};

void placeLogo(LogoRect& rect, int width, int height);

// Steps the strength through fade-in, hold and fade-out.
void updateLogoFade(int frameNumber, int& alpha);

// The portable kernels add logo x alpha / 255. The vector kernels add logo x alpha / 256, and 127 at most.
using BlendLogo16x16 = void(uint8_t* block, int stride, const uint8_t* logo, int logoStride, int alpha);
BlendLogo16x16 blendLogo16x16_generic;
BlendLogo16x16 blendLogo16x16_mmx;

using BlendLogoRect = void(uint8_t* dst, int stride, const uint8_t* logo, int width, int height, int alpha);
BlendLogoRect blendLogoRect_generic;
BlendLogoRect blendLogoRect_mmx;

// Blends what falls on the macroblock `block`, whose first sample is (x, y).
void blendLogoMb(BlendLogo16x16* kernel, const LogoRect& rect, uint8_t* block, int stride, int x, int y, int alpha);

void blendLogoArea(BlendLogoRect* kernel, const LogoRect& rect, uint8_t* plane, int stride, int alpha);

}  // namespace qumo::postproc
