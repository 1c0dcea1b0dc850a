// What is kept of each macroblock for its neighbours and for the loop filter.
#pragma once

#include <array>
#include <cstdint>

#include "framework/grid.h"

namespace qumo::h264 {

enum class MbClass : uint8_t { Intra4x4, Intra16x16, Pcm, SwitchingIntra, Inter };

struct alignas(4) MotionVector {
    int16_t x, y;  // in quarter samples

    bool operator==(const MotionVector&) const = default;
};

// By disable_deblocking_filter_idc.
enum class FilteredEdges : uint8_t { All, None, WithinSlice };

struct FilterSettings {
    FilteredEdges edges = FilteredEdges::All;
    int8_t offsetA = 0;
    int8_t offsetB = 0;
};

inline constexpr int kNotDecoded = 0;     // as a slice number
inline constexpr int kNoReference = -1;   // as a reference index
inline constexpr uint8_t kNoPicture = 0;  // as a picture id

// The raster index of each luma4x4BlkIdx, and the other way round.
inline constexpr uint8_t kBlockOrder[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

// The 8x8 quadrant of a 4x4 block.
constexpr int quadrantOf(int x, int y) { return (y & 2) + (x >> 1); }

// Blocks and quadrants are in raster order. The fields that every macroblock needs share the first cache line.
struct alignas(64) AvcMacroblock {
    int32_t slice;  // counts from 1 in each picture
    MbClass type;
    uint8_t qp;  // as the loop filter takes these two: for I_PCM, those of a QP of 0
    uint8_t chromaQp;
    bool movesAsOne;       // all blocks have the same vector and picture
    uint16_t codedBlocks;  // a bit for each luma block that has coefficients
    FilterSettings filter;

    std::array<int8_t, 4> refIdx;
    std::array<uint8_t, 4> refPicture;  // the id of the picture behind that index

    std::array<uint8_t, 16> lumaTotalCoeff;
    std::array<std::array<uint8_t, 4>, 2> chromaTotalCoeff;
    std::array<int8_t, 16> intraModes;  // of an Intra4x4 macroblock only

    alignas(16) std::array<MotionVector, 16> vectors;

    // An SI macroblock is neither intra nor inter.
    bool isIntra() const { return type <= MbClass::Pcm; }
};

// The margin stays kNotDecoded.
using MacroblockGrid = Grid<AvcMacroblock>;

}  // namespace qumo::h264
