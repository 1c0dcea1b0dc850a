// The adaptation rates, initial probabilities and symbol frequencies that the QM51 format fixes.
#pragma once

#include <array>
#include <cstdint>

#include "converter/qm51/probability.h"

namespace qumo::converter {

inline constexpr AdaptationRate kNotCodedRate = 458;
inline constexpr AdaptationRate kModeRate = 655;  // the intra, four-vector and mcsel planes
inline constexpr AdaptationRate kLumaCbpRate = 983;
inline constexpr AdaptationRate kMotionVectorRate = 1966;
inline constexpr AdaptationRate kDcRate = 2621;
inline constexpr AdaptationRate kLastFlagRate = 983;

// The widths of the indices with which a frame chooses among the models.
inline constexpr int kSeedIndexBits = 2;
inline constexpr int kDquantModelBits = 2;
inline constexpr int kDcModelBits = 3;
inline constexpr int kRunClassBits = 3;

inline constexpr int kMaxDquant = 2;
inline constexpr int kMotionContexts = 8;
inline constexpr int kProbabilitiesPerMotionContext = 10;

// By 4 x left + 2 x above + above right.
using FlagProbabilities = std::array<Probability, 8>;

// By the position in the unary code.
using DcProbabilities = std::array<Probability, 12>;

// clang-format off

inline constexpr FlagProbabilities flagPlaneSeeds[1 << kSeedIndexBits] = {
    {0xD3EA, 0xB2AA, 0x9BE2, 0x7547, 0x9A9C, 0x763E, 0x5D3E, 0x3106},
    {0xEEF3, 0xC2F4, 0x9D75, 0x7677, 0x995B, 0x6EBF, 0x4FD8, 0x20A6},
    {0xFC19, 0xDE9A, 0xBD9D, 0x9D46, 0xB0D3, 0x790C, 0x792D, 0x2809},
    {0xFF80, 0xE6C2, 0xD9D4, 0x7BB8, 0xB968, 0x3333, 0xA1D9, 0x010F},
};

// Of the quantiser changes -2 to 2.
inline constexpr uint16_t dquantModels[1 << kDquantModelBits][2 * kMaxDquant + 1] = {
    {13107, 13107, 13108, 13107, 13107},
    {13917, 2780, 32424, 2241, 14174},
    {5734, 5734, 42600, 5734, 5734},
    {1388, 9086, 44485, 9298, 1279},
};

// Of the chroma pattern, by the luma pattern.
inline constexpr uint16_t chromaCbpModels[16][4] = {
    {62282, 1114, 1958, 182},
    {57482, 2827, 4327, 900},
    {57704, 2700, 4270, 862},
    {51763, 4621, 6748, 2404},
    {57654, 2763, 4253, 866},
    {51356, 4710, 6825, 2645},
    {53102, 4158, 6337, 1939},
    {46095, 6162, 8689, 4590},
    {57728, 2740, 4200, 868},
    {53213, 4184, 6231, 1908},
    {51732, 4620, 6706, 2478},
    {46577, 6048, 8533, 4378},
    {52101, 4616, 6482, 2337},
    {46313, 6133, 8730, 4360},
    {46421, 6188, 8528, 4399},
    {36010, 7723, 11031, 10772},
};

// A row for each context, by the position in the unary code. A longer code runs on into the next row.
inline constexpr std::array<Probability, kMotionContexts * kProbabilitiesPerMotionContext> motionVectorModel = {
    32446, 21764, 13523, 14241, 20240, 38673, 60892, 65217, 49932, 52429,
    48309, 49864, 46072, 39572, 37144, 43928, 59564, 61633, 49932, 52429,
    38690, 41722, 45605, 47501, 45547, 51274, 64170, 61633, 49932, 52429,
    32844, 28751, 37250, 44586, 45778, 50019, 64102, 62657, 49932, 52429,
    26717, 18836, 27201, 36451, 42799, 50459, 64576, 63681, 49932, 52429,
    22591, 11733, 17257, 25280, 34421, 46862, 64464, 65217, 49932, 52429,
    19365, 6645, 9975, 15227, 23977, 41079, 63320, 65473, 49932, 52429,
    17126, 4330, 6278, 9451, 16400, 29995, 57731, 65345, 60172, 52429,
};

inline constexpr DcProbabilities dcModels[1 << kDcModelBits] = {
    {34406, 38006, 39167, 42732, 46507, 56465, 61103, 65158, 32768, 32768, 32768, 32768},
    {18523, 26618, 31334, 37313, 43518, 53241, 60650, 65421, 32768, 32768, 32768, 32768},
    {11875, 19863, 24858, 31905, 39950, 48196, 57061, 65426, 32768, 32768, 32768, 32768},
    {8684, 16537, 20950, 27424, 35988, 44552, 52946, 65370, 32768, 32768, 32768, 32768},
    {6770, 14226, 18307, 24310, 32676, 41915, 50145, 65294, 32768, 32768, 32768, 32768},
    {5256, 12509, 16110, 21568, 29634, 39332, 48804, 65098, 32768, 32768, 32768, 32768},
    {4942, 11743, 14541, 19458, 27085, 36462, 46853, 64887, 32768, 32768, 32768, 32768},
    {4749, 10286, 12571, 17099, 24397, 33236, 44698, 64165, 47073, 32768, 32768, 32768},
};

// clang-format on

// What a block's neighbours hold on average is capped at kMaxAverage.
inline constexpr int kMaxAverage = 62;
inline constexpr int kNoNeighbour = 63;
inline constexpr int kBlockClasses = 8;

// The class of a block, by that average.
using ClassTable = std::array<uint8_t, kNoNeighbour + 1>;

struct ClassStep {
    int firstAverage;
    uint8_t blockClass;
};

constexpr ClassTable makeClassTable(const ClassStep (&steps)[kBlockClasses], uint8_t withoutNeighbour) {
    ClassTable table{};
    for (const ClassStep& step : steps) std::fill(table.begin() + step.firstAverage, table.end(), step.blockClass);
    table[kNoNeighbour] = withoutNeighbour;
    return table;
}

inline constexpr ClassTable intraEnergyClass =
    makeClassTable({{0, 0}, {3, 1}, {5, 2}, {7, 3}, {11, 4}, {19, 5}, {36, 6}, {62, 7}}, 0);
inline constexpr ClassTable interLevelClass =
    makeClassTable({{0, 7}, {1, 6}, {2, 5}, {5, 4}, {7, 3}, {11, 2}, {15, 1}, {31, 0}}, 2);
inline constexpr ClassTable interLastClass =
    makeClassTable({{0, 0}, {1, 1}, {2, 2}, {5, 3}, {11, 4}, {19, 5}, {36, 6}, {62, 7}}, 5);

}  // namespace qumo::converter
