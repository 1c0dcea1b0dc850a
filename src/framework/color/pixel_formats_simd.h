// The packed pixel formats over a vector type. A format converts a group of Vec::kBytes pixels at a time:
//
//     chroma(u, v)                  what the two rows of a pair share, from half a vector of each
//     put(dst, row, x, y, chroma)   the group at column x of row 0 or 1 of the pair
//     beginRow(row)                 called for each row before any of its pair is put
#pragma once

#include "framework/color/dither.h"
#include "framework/simd/lanes.h"

namespace qumo::simd {
namespace {

struct Undithered {
    void beginRow(int /*row*/) {}
};

struct CachedStore {
    template <class Vec>
    void operator()(uint8_t* dst, Vec bytes) const {
        bytes.store(dst);
    }
};

enum class YuvOrder { LumaFirst, ChromaFirst };

template <class V, YuvOrder Order, class Store = CachedStore>
struct PackedYuv : Undithered {
    using Vec = V;
    static constexpr int kBytesPerPixel = 2;

    static Vec chroma(Vec u, Vec v) { return zipLow8(u, v); }

    void put(uint8_t* dst, int /*row*/, int /*x*/, Vec y, Vec uv) const {
        const Vec first = Order == YuvOrder::LumaFirst ? y : uv;
        const Vec second = Order == YuvOrder::LumaFirst ? uv : y;
        Store{}(dst, zipLow8(first, second));
        Store{}(dst + Vec::kBytes, zipHigh8(first, second));
    }
};

// Every term is floored to quarters of a level, and the sum is rounded.
template <class V>
struct RgbArithmetic {
    using Vec = V;

    // In units of 1/8192.
    static constexpr int kLumaGain = 9576;
    static constexpr int kUToGreen = -3218;
    static constexpr int kUToBlue = 16591;
    static constexpr int kVToRed = 13123;
    static constexpr int kVToGreen = -6686;

    struct Term {
        Vec left, right;  // 16-bit lanes for the two halves of the group
    };
    struct Chroma {
        Term r, g, b;
    };
    struct Bytes {
        Vec r, g, b;
    };

    static Vec quarters(Vec samples, int gain) { return mulHighS16(shiftLeft16(samples, 5), Vec::splat16(gain)); }

    static Chroma chroma(Vec u, Vec v) {
        const auto forEachPixel = [](Vec term) {
            const Vec rounded = add16(term, Vec::splat16(2));
            return Term{zipLow16(rounded, rounded), zipHigh16(rounded, rounded)};
        };
        const Vec du = sub16(widenLow(u), Vec::splat16(128));
        const Vec dv = sub16(widenLow(v), Vec::splat16(128));
        return {forEachPixel(quarters(dv, kVToRed)),
                forEachPixel(add16(quarters(du, kUToGreen), quarters(dv, kVToGreen))),
                forEachPixel(quarters(du, kUToBlue))};
    }

    static Bytes channels(Vec y, const Chroma& terms) {
        const Vec aboveBlack = subSatU8(y, Vec::splat8(16));
        const Vec left = quarters(widenLow(aboveBlack), kLumaGain);
        const Vec right = quarters(widenHigh(aboveBlack), kLumaGain);
        const auto sum = [&](const Term& term) {
            return packU8(shiftRightS16(add16(left, term.left), 2), shiftRightS16(add16(right, term.right), 2));
        };
        return {sum(terms.r), sum(terms.g), sum(terms.b)};
    }
};

// Blue, green, red, and with four bytes 255.
template <class Vec, int BytesPerPixel>
struct TrueColor : RgbArithmetic<Vec>, Undithered {
    static constexpr int kBytesPerPixel = BytesPerPixel;

    void put(uint8_t* dst, int /*row*/, int /*x*/, Vec y, const typename RgbArithmetic<Vec>::Chroma& terms) const {
        const auto [r, g, b] = this->channels(y, terms);
        const Vec alpha = Vec::splat8(BytesPerPixel == 4 ? UINT8_MAX : 0);
        const Vec bg[2] = {zipLow8(b, g), zipHigh8(b, g)};
        const Vec ra[2] = {zipLow8(r, alpha), zipHigh8(r, alpha)};
        const Vec pixels[4] = {zipLow16(bg[0], ra[0]), zipHigh16(bg[0], ra[0]), zipLow16(bg[1], ra[1]),
                               zipHigh16(bg[1], ra[1])};
        if constexpr (BytesPerPixel == 4) {
            for (int i = 0; i < 4; ++i) pixels[i].store(dst + i * Vec::kBytes);
        } else {
            constexpr int kQuarter = Vec::kBytes / 4;
            const Vec parts[4] = {closeGaps(pixels[0]), closeGaps(pixels[1]), closeGaps(pixels[2]),
                                  closeGaps(pixels[3])};
            (parts[0] | shiftBytesUp<3 * kQuarter>(parts[1])).store(dst);
            (shiftBytesDown<kQuarter>(parts[1]) | shiftBytesUp<2 * kQuarter>(parts[2])).store(dst + Vec::kBytes);
            (shiftBytesDown<2 * kQuarter>(parts[2]) | shiftBytesUp<kQuarter>(parts[3])).store(dst + 2 * Vec::kBytes);
        }
    }

private:
    // Drops the zero byte that ends each pixel, leaving the last quarter of the vector zero.
    static Vec closeGaps(Vec pixels) {
        const Vec second = shiftRightU64(pixels, 32);
        const Vec pairs = (pixels ^ shiftLeft64(second, 32)) | shiftLeft64(second, 24);
        if constexpr (Vec::kBytes == 16) {
            return zipLow64(pairs, Vec::zero()) | shiftBytesUp<6>(shiftBytesDown<8>(pairs));
        }
        return pairs;
    }
};

// The noise comes after the clamp, and green takes all of it.
template <class Vec, int GreenBits>
class HighColor : public RgbArithmetic<Vec> {
public:
    static constexpr int kBytesPerPixel = 2;

    void beginRow(int row) {
        carried_ = row == 0 ? drawDitherOffset() : nextDitherOffset(carried_);
        offsets_[row % 2] = row == 0 && GreenBits == 6 ? 0 : carried_;
    }

    void put(uint8_t* dst, int row, int x, Vec y, const typename RgbArithmetic<Vec>::Chroma& terms) const {
        const auto [r, g, b] = this->channels(y, terms);
        const Vec noise = Vec::load(ditherNoiseTable.at(offsets_[row] + x));
        const auto topBits = [&](Vec channel, int bits) {
            return addSatU8(channel, noise) & Vec::splat8(UINT8_MAX << (8 - bits));
        };
        const Vec red = shiftRightU16(topBits(r, 5), 6 - GreenBits);
        const Vec green = topBits(g, GreenBits);
        const Vec blue = shiftRightU16(topBits(b, 5), 3);
        (zipLow8(blue, red) | shiftLeft16(widenLow(green), GreenBits - 3)).store(dst);
        (zipHigh8(blue, red) | shiftLeft16(widenHigh(green), GreenBits - 3)).store(dst + Vec::kBytes);
    }

private:
    int carried_ = 0;
    int offsets_[2] = {};
};

}  // namespace
}  // namespace qumo::simd
