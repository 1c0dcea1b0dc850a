// The constants of inverse quantisation.
#pragma once

#include <array>
#include <cstdint>

namespace qumo::mpeg4 {

inline constexpr int kMinQuantiser = 1;
inline constexpr int kMaxQuantiser = 31;

// Blocks 0 to 3 of a macroblock are luma, in raster order; 4 is U and 5 is V.
inline constexpr int kLumaBlocks = 4;
inline constexpr int kBlocksPerMacroblock = 6;

// What each value of dquant adds to the quantiser.
inline constexpr std::array<int8_t, 4> kDquantSteps = {-1, -2, 1, 2};

// dc_scaler, ISO/IEC 14496-2 table 7-1. The forbidden quantiser 0 scales as 1 does.
constexpr int dcScaler(int quantiser, int blockIndex) {
    if (quantiser <= 4) return 8;
    if (blockIndex >= kLumaBlocks) return quantiser <= 24 ? (quantiser + 13) / 2 : quantiser - 6;
    if (quantiser <= 8) return 2 * quantiser;
    return quantiser <= 24 ? quantiser + 8 : 2 * quantiser - 16;
}

// Whether an intra block's DC has its own code, or comes as the first of the coefficients.
constexpr bool useIntraDcVlc(int quantiser, int intraDcVlcThr) {
    return intraDcVlcThr == 0 || (intraDcVlcThr < 7 && quantiser < 11 + 2 * intraDcVlcThr);
}

// In raster order.
using QuantMatrix = std::array<uint8_t, 64>;

// clang-format off

inline constexpr QuantMatrix kDefaultIntraMatrix = {
     8, 17, 18, 19, 21, 23, 25, 27,
    17, 18, 19, 21, 23, 25, 27, 28,
    20, 21, 22, 23, 24, 26, 28, 30,
    21, 22, 23, 24, 26, 28, 30, 32,
    22, 23, 24, 26, 28, 30, 32, 35,
    23, 24, 26, 28, 30, 32, 35, 38,
    25, 26, 28, 30, 32, 35, 38, 41,
    27, 28, 30, 32, 35, 38, 41, 45,
};

inline constexpr QuantMatrix kDefaultNonIntraMatrix = {
    16, 17, 18, 19, 20, 21, 22, 23,
    17, 18, 19, 20, 21, 22, 23, 24,
    18, 19, 20, 21, 22, 23, 24, 25,
    19, 20, 21, 22, 23, 24, 26, 27,
    20, 21, 22, 23, 25, 26, 27, 28,
    21, 22, 23, 24, 26, 27, 28, 30,
    22, 23, 24, 26, 27, 28, 30, 31,
    23, 24, 25, 27, 28, 30, 31, 33,
};

// clang-format on

}  // namespace qumo::mpeg4
