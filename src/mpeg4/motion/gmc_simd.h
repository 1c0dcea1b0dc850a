// The global-motion kernels over any vector type. Samples and weights lie in 16-bit lanes: the weights sum to at
// most 256, so every weighted sum fits them unsigned, and a difference that wraps on the way does no harm.
#pragma once

#include <cstring>

#include "framework/simd/lanes.h"
#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/gmc_kernels.h"

namespace qumo::mpeg4 {
namespace {

// (s - fraction) * from + fraction * to, with s = 1 << bits.
template <class Vec>
Vec blend(Vec from, Vec to, Vec fraction, int bits) {
    return add16(shiftLeft16(from, bits), mulLow16(sub16(to, from), fraction));
}

template <class Vec>
Vec blendNeighbours(const uint8_t* row, Vec fraction, int bits) {
    return blend(simd::loadWidened<Vec>(row), simd::loadWidened<Vec>(row + 1), fraction, bits);
}

template <class Vec>
Vec bilinearBias(int bits, int rounding) {
    return Vec::splat16((1 << (2 * bits - 1)) - rounding);
}

template <class Vec>
void gmcTranslateBlock(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy, int rounding) {
    const Vec fractionX = Vec::splat16(fx);
    const Vec fractionY = Vec::splat16(fy);
    const Vec bias = bilinearBias<Vec>(kGmcFractionBits, rounding);
    for (int x = 0; x < kBlockSize; x += Vec::kBytes / 2) {
        Vec upper = blendNeighbours(src + x, fractionX, kGmcFractionBits);
        for (int y = 0; y < kBlockSize; ++y) {
            const Vec lower = blendNeighbours(src + (y + 1) * srcStride + x, fractionX, kGmcFractionBits);
            const Vec sum = add16(blend(upper, lower, fractionY, kGmcFractionBits), bias);
            simd::storeNarrowed(dst + y * dstStride + x, shiftRightU16(sum, 2 * kGmcFractionBits));
            upper = lower;
        }
    }
}

// One coordinate of the warped positions of a run of samples, as it moves down the rows of a block:
// after + ((perColumn * px + perRow * py + before) >> shift).
template <class Vec>
class WarpedCoordinate {
public:
    struct Terms {
        int perColumn, perRow, before, shift, after;
    };

    // The first point is (px, py), and points lie `spacing` apart.
    WarpedCoordinate(Terms terms, int px, int py, int spacing)
        : rowStep_(Vec::splat32(terms.perRow * spacing)), after_(Vec::splat32(terms.after)), shift_(terms.shift) {
        static constexpr int16_t kColumns[] = {0, 0, 1, 0, 2, 0, 3, 0};
        const Vec points = add16(simd::splatPair16<Vec>(px, py), mulLow16(Vec::load(kColumns), Vec::splat16(spacing)));
        low_ = add32(mulAddPairs(points, simd::splatPair16<Vec>(terms.perColumn, terms.perRow)),
                     Vec::splat32(terms.before));
        high_ = add32(low_, Vec::splat32(terms.perColumn * spacing * (Vec::kBytes / 4)));
    }

    Vec nextRow() {
        const Vec row =
            packS16(add32(shiftRightS32(low_, shift_), after_), add32(shiftRightS32(high_, shift_), after_));
        low_ = add32(low_, rowStep_);
        high_ = add32(high_, rowStep_);
        return row;
    }

private:
    Vec low_, high_, rowStep_, after_;
    int shift_;
};

template <class Vec>
struct RowBlends {
    Vec upper, lower;
};

// Blends horizontally at each lane's own whole-sample position, and one row below it.
template <class Vec>
RowBlends<Vec> blendAt(const uint8_t* ref, int stride, Vec columns, Vec rows, Vec fractionX, int bits) {
    constexpr int kLanes = Vec::kBytes / 2;
    static constexpr int32_t kLaneNumbers[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const Vec pitch = simd::splatPair16<Vec>(1, stride);
    const Vec low = mulAddPairs(zipLow16(columns, rows), pitch);
    const Vec high = mulAddPairs(zipHigh16(columns, rows), pitch);

    // A gentle warp leaves most runs of samples side by side.
    const Vec start = Vec::splat32(low.toInt());
    const Vec inLine = equal32(sub32(low, Vec::load(kLaneNumbers)), start) &
                       equal32(sub32(high, Vec::load(kLaneNumbers + kLanes / 2)), start);
    const Vec inLineWords = packS16(inLine, inLine);
    if (packS8(inLineWords, inLineWords).toInt() == -1) {
        const uint8_t* run = ref + low.toInt();
        return {blendNeighbours(run, fractionX, bits), blendNeighbours(run + stride, fractionX, bits)};
    }

    int32_t offsets[kLanes];
    low.store(offsets);
    high.store(offsets + kLanes / 2);
    const auto gatherAndBlend = [&](const uint8_t* origin) {
        uint16_t pairs[kLanes];
        for (int i = 0; i < kLanes; ++i) std::memcpy(&pairs[i], origin + offsets[i], sizeof pairs[i]);
        const Vec both = Vec::load(pairs);
        return blend(both & Vec::splat16(UINT8_MAX), shiftRightU16(both, 8), fractionX, bits);
    };
    return {gatherAndBlend(ref), gatherAndBlend(ref + stride)};
}

// One vector's width of a block of `Size` rows, which is also the width of the plane's border.
template <class Vec, int Size>
void warpStrip(const uint8_t* ref, uint8_t* dst, int stride, const GmcWarp& warp, WarpedCoordinate<Vec> warpedX,
               WarpedCoordinate<Vec> warpedY) {
    const int bits = warp.accuracy + 1;
    const Vec fractionMask = Vec::splat16((1 << bits) - 1);
    const Vec bias = bilinearBias<Vec>(bits, warp.rounding);
    const Vec first = Vec::splat16(-Size);
    const Vec lastColumn = Vec::splat16(warp.width - 1);
    const Vec lastRow = Vec::splat16(warp.height - 1);
    for (int y = 0; y < Size; ++y) {
        const Vec positionsX = warpedX.nextRow();
        const Vec positionsY = warpedY.nextRow();
        const Vec columns = minS16(maxS16(shiftRightS16(positionsX, bits), first), lastColumn);
        const Vec rows = minS16(maxS16(shiftRightS16(positionsY, bits), first), lastRow);
        const RowBlends<Vec> blends = blendAt(ref, stride, columns, rows, positionsX & fractionMask, bits);
        const Vec sum = add16(blend(blends.upper, blends.lower, positionsY & fractionMask, bits), bias);
        simd::storeNarrowed(dst + y * stride, shiftRightU16(sum, 2 * bits));
    }
}

template <class Vec>
void gmcWarpLuma16x16(const uint8_t* ref, uint8_t* dst, int stride, int left, int top, const GmcWarp& warp) {
    const GmcWarpParams& params = *warp.params;
    const int shift = params.shift & kMaxGmcShift;
    for (int x = left; x < left + kMacroblockSize; x += Vec::kBytes / 2) {
        warpStrip<Vec, kMacroblockSize>(
            ref, dst + top * stride + x, stride, warp,
            {{params.coefA, params.coefB, params.roundX, shift, params.offsetX}, x, top, 1},
            {{params.coefC, params.coefD, params.roundY, shift, params.offsetY}, x, top, 1});
    }
}

template <class Vec>
void gmcWarpChroma8x8(const uint8_t* ref, uint8_t* dst, int stride, int left, int top, const GmcWarp& warp) {
    const GmcWarpParams& params = *warp.params;
    const int shift = params.shift < kMaxGmcShift ? params.shift : kMaxGmcShift;
    for (int x = left; x < left + kBlockSize; x += Vec::kBytes / 2) {
        warpStrip<Vec, kBlockSize>(ref, dst + top * stride + x, stride, warp,
                                   {{params.coefA, params.coefB, params.offsetX, shift, 0}, 4 * x + 1, 4 * top + 1, 4},
                                   {{params.coefC, params.coefD, params.offsetY, shift, 0}, 4 * x + 1, 4 * top + 1, 4});
    }
}

}  // namespace
}  // namespace qumo::mpeg4
