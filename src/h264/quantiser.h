// The quantisation parameter and the scaling that follows from it (clause 8.5).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace qumo::h264 {

inline constexpr int kMaxQp = 51;
inline constexpr int kQpCount = kMaxQp + 1;
inline constexpr int kQpPerOctave = 6;  // the step size doubles with every six

// Table 8-15.
inline constexpr uint8_t kChromaQp[kQpCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                                18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 29, 30, 31, 32, 32, 33,
                                                34, 34, 35, 35, 36, 36, 37, 37, 37, 38, 38, 38, 39, 39, 39, 39};

constexpr int computeChromaQp(int qp, int indexOffset) { return kChromaQp[std::clamp(qp + indexOffset, 0, kMaxQp)]; }

// The raster position of each place of the frame scan.
inline constexpr uint8_t kZigZag[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};

// How many of the two coordinates of a raster position are odd.
constexpr int positionClass(int position) { return position % 2 + position / 4 % 2; }

// By qp % 6 and position class.
inline constexpr uint8_t kLevelScale[kQpPerOctave][3] = {{10, 13, 16}, {11, 14, 18}, {13, 16, 20},
                                                         {14, 18, 23}, {16, 20, 25}, {18, 23, 29}};

// The factor of each place of the scan.
using ScanScale = std::array<int16_t, 16>;

inline constexpr auto kScanScales = [] {
    std::array<ScanScale, kQpCount> scales{};
    for (int qp = 0; qp < kQpCount; ++qp) {
        for (int place = 0; place < 16; ++place) {
            scales[qp][place] = kLevelScale[qp % kQpPerOctave][positionClass(kZigZag[place])] << qp / kQpPerOctave;
        }
    }
    return scales;
}();

// The forward quantiser's multipliers by qp % 6 and raster position. Together with the level scale and the gain of
// the two transforms, each makes 2^21.
inline constexpr int kQuantShift = 15;
inline constexpr auto kQuantMultipliers = [] {
    constexpr int kTransformGain[3] = {16, 20, 25};
    struct {
        int16_t rows[kQpPerOctave][16];
    } table{};
    for (int row = 0; row < kQpPerOctave; ++row) {
        for (int position = 0; position < 16; ++position) {
            const int divisor = kLevelScale[row][positionClass(position)] * kTransformGain[positionClass(position)];
            table.rows[row][position] = static_cast<int16_t>(((1 << 21) + divisor / 2) / divisor);
        }
    }
    return table;
}();

}  // namespace qumo::h264
