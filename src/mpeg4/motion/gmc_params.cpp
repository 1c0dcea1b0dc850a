// The derivation is defined in 32-bit arithmetic that wraps, and real pictures do reach the wrap. Sums and products
// are formed in 64 bits, which they cannot overflow, and cut to 32 before anything is divided or shifted.

#include "mpeg4/motion/gmc_params.h"

#include <algorithm>
#include <bit>

namespace qumo::mpeg4 {
namespace {

constexpr int kSixteenths = 16;

constexpr int32_t wrap(int64_t value) { return static_cast<int32_t>(value); }

struct SpritePoint {
    int64_t i, j;
};

// One side of the picture, and the power of two that it is stretched to so that warping needs no division.
struct Side {
    explicit Side(int samples)
        : length(std::max(samples, 1)),
          log2Stretched(static_cast<int>(std::bit_width(static_cast<unsigned>(length) - 1))),
          stretched(int64_t{1} << log2Stretched) {}

    int length;
    int log2Stretched;
    int64_t stretched;
};

// How far the virtual point at the stretched end of `side` lies from the first sprite point, in 1/16 sample, in one
// coordinate. `start` and `end` are that coordinate of the two sprite points; `along` is 1 if it runs along the side.
int64_t virtualSpan(const Side& side, int r, int64_t start, int64_t end, int along) {
    const int64_t unwarped = along * kSixteenths * side.stretched;
    const int64_t weighted = (side.length - side.stretched) * r * start + side.stretched * r * end;
    return unwarped + divideRounded(wrap(weighted - unwarped * side.length), side.length) - r * start;
}

struct Coefficients {
    int64_t a, b, c, d;
};

// Takes out the powers of two that all terms before the shift share, so that the coefficients fit 16 bits.
GmcWarpParams reduce(const Coefficients& coefficients, int shift, int32_t constantX, int32_t constantY) {
    const int32_t a = wrap(coefficients.a), b = wrap(coefficients.b), c = wrap(coefficients.c),
                  d = wrap(coefficients.d);
    const int32_t round = shift > 0 ? 1 << (shift - 1) : 0;
    const int common =
        std::min(shift, std::countr_zero(static_cast<uint32_t>(a | b | c | d | constantX | constantY | round)));

    GmcWarpParams params{};
    params.offsetX = constantX >> common;
    params.offsetY = constantY >> common;
    params.coefA = static_cast<int16_t>(a >> common);
    params.coefB = static_cast<int16_t>(b >> common);
    params.coefC = static_cast<int16_t>(c >> common);
    params.coefD = static_cast<int16_t>(d >> common);
    params.roundX = params.roundY = round >> common;
    params.shift = shift - common;
    return params;
}

// The coefficients are scaled by r << log2Scale.
void storeTransform(const Coefficients& coefficients, SpritePoint origin, int r, int log2Scale, GmcWarpParams& luma,
                    GmcWarpParams& chroma) {
    const int lumaShift = log2Scale + std::countr_zero(static_cast<unsigned>(r));
    luma = reduce(coefficients, lumaShift, 0, 0);
    luma.offsetX = wrap(origin.i);
    luma.offsetY = wrap(origin.j);

    const int chromaShift = lumaShift + 2;
    const auto constantTerm = [&](int64_t start) {
        return wrap(((2 * start * r - kSixteenths) << log2Scale) + (int64_t{1} << (chromaShift - 1)));
    };
    chroma = reduce(coefficients, chromaShift, constantTerm(origin.i), constantTerm(origin.j));
}

GmcWarpParams translation(int s, MotionVector halfSamples, int sixteenthsPerStep) {
    const int dx = halfSamples.x * sixteenthsPerStep;
    const int dy = halfSamples.y * sixteenthsPerStep;
    GmcWarpParams params{};
    params.offsetX = s / 2 * halfSamples.x;
    params.offsetY = s / 2 * halfSamples.y;
    params.coefA = params.coefD = static_cast<int16_t>(s);
    params.fractionX = dx & (kSixteenths - 1);
    params.fractionY = dy & (kSixteenths - 1);
    params.integerX = (dx - params.fractionX) / kSixteenths;
    params.integerY = (dy - params.fractionY) / kSixteenths;
    return params;
}

}  // namespace

void gmcParams1Point(int /*width*/, int /*height*/, int s, const SpriteTrajectory& trajectory, GmcWarpParams& luma,
                     GmcWarpParams& chroma, bool /*standard*/) {
    luma = translation(s, trajectory[0], kSixteenths / 2);
    chroma = translation(s, trajectory[0], kSixteenths / 4);
}

void gmcParams2Points(int width, int /*height*/, int s, const SpriteTrajectory& trajectory, GmcWarpParams& luma,
                      GmcWarpParams& chroma, bool standard) {
    const Side top(width);
    const int r = kSixteenths / s;
    const int64_t unit = standard ? s / 2 : 1;
    const SpritePoint first{unit * trajectory[0].x, unit * trajectory[0].y};
    const SpritePoint second{first.i + unit * trajectory[1].x + int64_t{s} * top.length,
                             first.j + unit * trajectory[1].y};

    const int64_t zoom = virtualSpan(top, r, first.i, second.i, 1);
    const int64_t turn = virtualSpan(top, r, first.j, second.j, 0);
    storeTransform({zoom, -turn, turn, zoom}, first, r, top.log2Stretched, luma, chroma);
}

void gmcParams3Points(int width, int height, int s, const SpriteTrajectory& trajectory, GmcWarpParams& luma,
                      GmcWarpParams& chroma, bool standard) {
    const Side top(width);
    const Side left(height);
    const int r = kSixteenths / s;
    const int64_t unit = standard ? s / 2 : s;
    const SpritePoint first{unit * trajectory[0].x, unit * trajectory[0].y};
    const SpritePoint second{first.i + unit * (2 * top.length + trajectory[1].x), first.j + unit * trajectory[1].y};
    const SpritePoint third{first.i + unit * trajectory[2].x, first.j + unit * (2 * left.length + trajectory[2].y)};

    const Coefficients coefficients{left.stretched * virtualSpan(top, r, first.i, second.i, 1),
                                    top.stretched * virtualSpan(left, r, first.i, third.i, 0),
                                    left.stretched * virtualSpan(top, r, first.j, second.j, 0),
                                    top.stretched * virtualSpan(left, r, first.j, third.j, 1)};
    storeTransform(coefficients, first, r, top.log2Stretched + left.log2Stretched, luma, chroma);
}

}  // namespace qumo::mpeg4
