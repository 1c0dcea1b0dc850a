#include "framework/simd/mmx.h"
#include "postproc/logo.h"

namespace qumo::postproc {
namespace {

using simd::Mmx;

void blend(uint8_t* dst, int stride, const uint8_t* logo, int logoStride, int width, int height, int alpha) {
    const auto weigh = [weight = Mmx::splat16(alpha)](Mmx words) { return shiftRightU16(mulLow16(words, weight), 8); };
    for (int y = 0; y < height; ++y, dst += stride, logo += logoStride) {
        for (int x = 0; x < width; x += Mmx::kBytes) {
            const Mmx samples = Mmx::load(logo + x);
            const Mmx added = packS8(weigh(widenLow(samples)), weigh(widenHigh(samples)));
            addSatU8(Mmx::load(dst + x), added).store(dst + x);
        }
    }
    Mmx::leave();
}

}  // namespace

void blendLogo16x16_mmx(uint8_t* block, int stride, const uint8_t* logo, int logoStride, int alpha) {
    blend(block, stride, logo, logoStride, 16, 16, alpha);
}

void blendLogoRect_mmx(uint8_t* dst, int stride, const uint8_t* logo, int width, int height, int alpha) {
    blend(dst, stride, logo, width, width, height, alpha);
}

}  // namespace qumo::postproc
