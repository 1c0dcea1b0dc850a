/*
 * Fills square blocks in place from the samples that border them in the same picture, so the row
 * above and the column to the left must already be final. Each predictor first checks the
 * neighbours it needs and returns false, with the block unwritten, if one is missing; the DC
 * predictors make do with what is there and return true. Templates serve the block sizes for the
 * vertical, horizontal, DC and plane modes. The diagonal 4x4 modes copy the neighbours into a
 * Border, and fill4x4 then asks a formula for each sample.
 */
#include "h264/kernels/intra_prediction.h"

#include <array>
#include <bit>
#include <cstring>

#include "framework/saturate.h"

namespace qumo::h264 {
namespace {

// The mean that stands in when neither side is available.
constexpr int kMidGrey = 128;

template <int Size>
bool predictVertical(uint8_t* block, int stride, AvcNeighbours available) {
    if (!available.top) return false;
    uint8_t row[Size];
    std::memcpy(row, block - stride, Size);
    for (int y = 0; y < Size; ++y) std::memcpy(block + y * stride, row, Size);
    return true;
}

template <int Size>
bool predictHorizontal(uint8_t* block, int stride, AvcNeighbours available) {
    if (!available.left) return false;
    // block[-1] is the left neighbour of the current row, since `block` moves down with y.
    for (int y = 0; y < Size; ++y, block += stride) std::memset(block, block[-1], Size);
    return true;
}

// Fills a square with the mean of the Size samples at `top` and the Size at `left`; either may be null.
template <int Size>
void fillWithMean(uint8_t* block, int stride, const uint8_t* top, const uint8_t* left) {
    int sum = 0;
    for (int i = 0; top != nullptr && i < Size; ++i) sum += top[i];
    for (int i = 0; left != nullptr && i < Size; ++i) sum += left[i * stride];
    // Size must be a power of two, so that its trailing zeros are its logarithm. Size 4 with both
    // sides gives a shift of 3: a sum of 806 becomes (806 + 4) >> 3 = 101.
    const int shift = std::countr_zero(unsigned{Size}) + (top != nullptr && left != nullptr);
    const int mean = top == nullptr && left == nullptr ? kMidGrey : (sum + (1 << (shift - 1))) >> shift;
    for (int y = 0; y < Size; ++y) std::memset(block + y * stride, mean, Size);
}

template <int Size>
bool predictDc(uint8_t* block, int stride, AvcNeighbours available) {
    fillWithMean<Size>(block, stride, available.top ? block - stride : nullptr, available.left ? block - 1 : nullptr);
    return true;
}

// The modes that use the corner also read both sides next to it, so all three must be present.
bool hasCorner(AvcNeighbours available) { return available.left && available.topLeft && available.top; }

template <int Size, int SlopeScale>
bool predictPlane(uint8_t* block, int stride, AvcNeighbours available) {
    if (!hasCorner(available)) return false;
    constexpr int kCentre = Size / 2 - 1;
    const auto slopeAlong = [](const uint8_t* border, int step) {
        int sum = 0;
        // Differences are taken symmetrically around the centre and weighted by their distance.
        // The last one reaches index -1, which is the corner sample for the top row and the left
        // column alike.
        for (int i = 1; i <= Size / 2; ++i) sum += i * (border[(kCentre + i) * step] - border[(kCentre - i) * step]);
        // The scale makes up for the size. A border that rises by 1 a sample sums to 408 at size
        // 16 and 60 at size 8; with scales of 5 and 34 both give 32, one sample a step after the
        // final shift by 5.
        return (SlopeScale * sum + 32) >> 6;
    };
    const int slopeX = slopeAlong(block - stride, 1);
    const int slopeY = slopeAlong(block - 1, stride);
    // The far ends of both borders set the level of the plane, and the last 16 rounds the shift by
    // 5.
    const int base = 16 * (block[Size - 1 - stride] + block[(Size - 1) * stride - 1]) + 16;

    // Every value of the plane fits 16 bits, which lets the compiler work on whole rows.
    std::array<int16_t, Size> row;
    // The plane along the first row; further rows add y * slopeY to it.
    for (int x = 0; x < Size; ++x) row[x] = static_cast<int16_t>(base + slopeX * (x - kCentre) - slopeY * kCentre);
    for (int y = 0; y < Size; ++y, block += stride) {
        for (int x = 0; x < Size; ++x) block[x] = saturateU8(static_cast<int16_t>(row[x] + y * slopeY) >> 5);
    }
    return true;
}

// The samples around a 4x4 block as one line. Place 0 is the corner; the positive places run along the top and the
// negative ones down the left side. Each end repeats its last sample.
class Border {
public:
    Border& withLeft(const uint8_t* block, int stride) {
        // Places -1 to -4 are the four rows, and -5 to -7 repeat the lowest. HorizontalUp reads as
        // far as -7.
        for (int y = 0; y < kLeftPlaces; ++y) at(-1 - y) = block[(y < 4 ? y : 3) * stride - 1];
        return *this;
    }

    Border& withTop(const uint8_t* block, int stride, bool hasTopRight) {
        const uint8_t* top = block - stride;
        for (int x = 0; x < 4; ++x) at(1 + x) = top[x];
        // Without a top right neighbour its four places take the last sample above the block.
        for (int x = 4; x < 8; ++x) at(1 + x) = hasTopRight ? top[x] : top[3];
        // DiagonalDownLeft smooths at place 8 for its last sample, which reads place 9.
        at(9) = at(8);
        return *this;
    }

    Border& aroundCorner(const uint8_t* block, int stride) {
        at(0) = block[-stride - 1];
        // The modes around the corner go no further right than place 4, so the top right samples
        // are not needed.
        return withLeft(block, stride).withTop(block, stride, false);
    }

    // Half-way between a place and the next, and smoothed at a place.
    int between(int place) const { return (at(place) + at(place + 1) + 1) >> 1; }
    // Weights of 1, 2 and 1 quarters. The result stays within 0..255, so fill4x4 can narrow it
    // without a clamp.
    int around(int place) const { return (at(place - 1) + 2 * at(place) + at(place + 1) + 2) >> 2; }

private:
    static constexpr int kLeftPlaces = 7;
    static constexpr int kTopPlaces = 9;

    // Shifts the index so that place -7 is the first element and place 9 the last.
    int& at(int place) { return samples_[kLeftPlaces + place]; }
    int at(int place) const { return samples_[kLeftPlaces + place]; }

    std::array<int, kLeftPlaces + 1 + kTopPlaces> samples_{};
};

// Unrolled, so that each sample's formula and places are settled at compile time.
template <class SampleAt>
[[gnu::always_inline]] inline bool fill4x4(uint8_t* block, int stride, SampleAt sampleAt) {
#pragma GCC unroll 16
    // i % 4 is the column and i / 4 the row.
    for (int i = 0; i < 16; ++i) block[i / 4 * stride + i % 4] = static_cast<uint8_t>(sampleAt(i % 4, i / 4));
    return true;
}

}  // namespace

bool avcIntra16x16Vertical_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictVertical<16>(block, stride, available);
}

bool avcIntra16x16Horizontal_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictHorizontal<16>(block, stride, available);
}

bool avcIntra16x16Dc_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictDc<16>(block, stride, available);
}

bool avcIntra16x16Plane_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictPlane<16, 5>(block, stride, available);
}

// The two blocks off the diagonal take only the side that they touch, where it is available.
bool avcIntraChromaDc_generic(uint8_t* block, int stride, AvcNeighbours available) {
    for (int y = 0; y < 8; y += 4) {
        for (int x = 0; x < 8; x += 4) {
            // With both sides available, the block at x 4, y 0 uses the top alone, the one at x 0,
            // y 4 the left alone, and the two on the diagonal use both. A side that is missing is
            // replaced by the other.
            const bool useTop = available.top && (y <= x || !available.left);
            const bool useLeft = available.left && (x <= y || !available.top);
            // Both pointers refer to the border of the whole 8x8 block, so blocks filled earlier
            // in the loop do not feed later ones.
            fillWithMean<4>(block + y * stride + x, stride, useTop ? block - stride + x : nullptr,
                            useLeft ? block + y * stride - 1 : nullptr);
        }
    }
    return true;
}

bool avcIntraChromaHorizontal_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictHorizontal<8>(block, stride, available);
}

bool avcIntraChromaVertical_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictVertical<8>(block, stride, available);
}

bool avcIntraChromaPlane_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictPlane<8, 34>(block, stride, available);
}

bool avcIntra4x4Vertical_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictVertical<4>(block, stride, available);
}

bool avcIntra4x4Horizontal_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictHorizontal<4>(block, stride, available);
}

bool avcIntra4x4Dc_generic(uint8_t* block, int stride, AvcNeighbours available) {
    return predictDc<4>(block, stride, available);
}

bool avcIntra4x4DiagonalDownLeft_generic(uint8_t* block, int stride, AvcNeighbours available) {
    if (!available.top) return false;
    const Border border = Border().withTop(block, stride, available.topRight);
    // The top left sample is smoothed at place 2, and each step right or down moves one place on.
    return fill4x4(block, stride, [&](int x, int y) { return border.around(x + y + 2); });
}

bool avcIntra4x4DiagonalDownRight_generic(uint8_t* block, int stride, AvcNeighbours available) {
    if (!hasCorner(available)) return false;
    const Border border = Border().aroundCorner(block, stride);
    // Samples on the main diagonal are smoothed at the corner, those right of it at places on the
    // top and those below it on the left.
    return fill4x4(block, stride, [&](int x, int y) { return border.around(x - y); });
}

bool avcIntra4x4VerticalRight_generic(uint8_t* block, int stride, AvcNeighbours available) {
    if (!hasCorner(available)) return false;
    const Border border = Border().aroundCorner(block, stride);
    return fill4x4(block, stride, [&](int x, int y) {
        // Holds for the samples at x 0 in rows 2 and 3, which lie on the left side's part of the
        // border, at places -1 and -2.
        if (2 * x - y < -1) return border.around(1 - y);
        return y % 2 == 0 ? border.between(x - y / 2) : border.around(x - y / 2);
    });
}

bool avcIntra4x4HorizontalDown_generic(uint8_t* block, int stride, AvcNeighbours available) {
    if (!hasCorner(available)) return false;
    const Border border = Border().aroundCorner(block, stride);
    return fill4x4(block, stride, [&](int x, int y) {
        // The mirrored case: x 2 and 3 in row 0 take places 1 and 2 along the top.
        if (2 * y - x < -1) return border.around(x - 1);
        return x % 2 == 0 ? border.between(x / 2 - y - 1) : border.around(x / 2 - y);
    });
}

bool avcIntra4x4VerticalLeft_generic(uint8_t* block, int stride, AvcNeighbours available) {
    if (!available.top) return false;
    const Border border = Border().withTop(block, stride, available.topRight);
    return fill4x4(block, stride, [&](int x, int y) {
        // Every second row moves one place to the right. The last sample is smoothed at place 6,
        // so place 7 is the furthest read.
        return y % 2 == 0 ? border.between(x + y / 2 + 1) : border.around(x + y / 2 + 2);
    });
}

bool avcIntra4x4HorizontalUp_generic(uint8_t* block, int stride, AvcNeighbours available) {
    if (!available.left) return false;
    const Border border = Border().withLeft(block, stride);
    return fill4x4(block, stride, [&](int x, int y) {
        // Near the bottom right the places fall where the lowest left sample is repeated, so the
        // formulas yield that sample without a separate case: x 3, y 2 is smoothed at -5, from -6
        // to -4.
        const int place = -2 - y - x / 2;
        return x % 2 == 0 ? border.between(place) : border.around(place);
    });
}

}  // namespace qumo::h264
