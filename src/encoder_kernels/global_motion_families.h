// The families of global_motion.h that serve more than one instruction level.
#pragma once

#include "encoder_kernels/global_motion.h"
#include "encoder_kernels/sample_block.h"
#include "framework/simd/lanes.h"
#include "mpeg4/motion/gmc_kernels.h"

namespace qumo::encoder {
namespace {

using mpeg4::kGmcFractionBits;
using mpeg4::kGmcFractionScale;

inline constexpr int kBilinearShift = 2 * kGmcFractionBits;
inline constexpr int kBilinearHalf = 1 << (kBilinearShift - 1);

// Chroma sample c is the point 4c + 1 of its transform.
inline constexpr int kChromaSpacing = 4;

// The decoder's kernel for a translated block does the arithmetic.
template <mpeg4::GmcTranslateKernel* Translate, bool Prefetches = false>
void gmcPredictTranslational(const GmcParameterBlock* params, const uint8_t* ref, uint8_t* dst, int x0, int y0,
                             int stride, int roundingControl, uint8_t isLuma) {
    const mpeg4::GmcWarpParams& record = isLuma ? params->luma : params->chroma;
    const uint8_t* src = sampleAt(ref, stride, x0 + record.integerX, y0 + record.integerY);
    if constexpr (Prefetches) {
        for (int y = 1; y <= kBlockSize; ++y) __builtin_prefetch(sampleAt(src, stride, 0, y));
    }
    Translate(src, dst, stride, kBlockSize, record.fractionX, record.fractionY, roundingControl);
}

// A record's transform, in a 64-bit vector.
template <class Vec>
class PairWarp {
public:
    PairWarp(const mpeg4::GmcWarpParams& record, bool isLuma)
        : coefficients_(zipLow32(simd::splatPair16<Vec>(record.coefA, record.coefB),
                                 simd::splatPair16<Vec>(record.coefC, record.coefD))),
          offsets_(zipLow32(Vec::fromInt(record.offsetX), Vec::fromInt(record.offsetY))),
          roundings_(zipLow32(Vec::fromInt(record.roundX), Vec::fromInt(record.roundY))),
          shift_(isLuma || record.shift < mpeg4::kMaxGmcShift ? record.shift & mpeg4::kMaxGmcShift
                                                              : mpeg4::kMaxGmcShift),
          isLuma_(isLuma) {}

    // The positions of a sample and of its right neighbour: x, y, x, y.
    Vec positions(int x, int y) const { return packS16(position(x, y), position(x + 1, y)); }

private:
    Vec position(int x, int y) const {
        if (isLuma_) {
            const Vec whole = add32(transformed(x, y, roundings_), offsets_);
            return shiftRightS32(shiftLeft32(whole, 16), 16);  // wraps, where the packing would saturate
        }
        return transformed(kChromaSpacing * x + 1, kChromaSpacing * y + 1, offsets_);
    }

    Vec transformed(int x, int y, Vec addends) const {
        return shiftRightS32(add32(mulAddPairs(simd::splatPair16<Vec>(x, y), coefficients_), addends), shift_);
    }

    Vec coefficients_, offsets_, roundings_;
    int shift_;
    bool isLuma_;
};

// The weighted upper and lower row of the 2x2 samples at a position, as 32-bit lanes. `weights` are those of the left
// column, the right column, the upper row and the lower row.
template <class Vec>
Vec weighSquare(const uint8_t* ref, int stride, int32_t position, Vec weights) {
    const uint8_t* corner = sampleAt(ref, stride, static_cast<int16_t>(position), position >> 16);
    const auto pairAt = [](const uint8_t* left) { return Vec::fromInt(left[0] | left[1] << 8); };
    const Vec square = simd::widenLow(zipLow16(pairAt(corner), pairAt(corner + stride)));
    return mulAddPairs(square, mulLow16(shuffle16<0, 1, 0, 1>(weights), shuffle16<2, 2, 3, 3>(weights)));
}

template <class Vec>
void gmcPredictWarped(const GmcParameterBlock* params, const uint8_t* ref, uint8_t* dst, int x0, int y0, int stride,
                      int roundingControl, uint8_t isLuma) {
    const PairWarp<Vec> warp(isLuma ? params->luma : params->chroma, isLuma);
    const Vec rounding = Vec::splat32(kBilinearHalf - roundingControl);
    const auto pairAt = [&](int x, int y) {
        const Vec positions = warp.positions(x0 + x, y0 + y);
        const Vec wholes = shiftRightS16(positions, kGmcFractionBits);
        const Vec fractions = positions & Vec::splat16(kGmcFractionScale - 1);
        const Vec rests = sub16(Vec::splat16(kGmcFractionScale), fractions);
        const Vec left = weighSquare(ref, stride, wholes.toInt(), zipLow16(rests, fractions));
        const Vec right = weighSquare(ref, stride, zipHigh32(wholes, wholes).toInt(), zipHigh16(rests, fractions));
        return shiftRightS32(add32(add32(zipLow32(left, right), zipHigh32(left, right)), rounding), kBilinearShift);
    };
    for (int y = 0; y < kBlockSize; ++y) {
        for (int x = 0; x < kBlockSize; x += 4) {
            simd::storeNarrowed(dst + y * kBlockSize + x, packS16(pairAt(x, y), pairAt(x + 2, y)));
        }
    }
}

}  // namespace
}  // namespace qumo::encoder
