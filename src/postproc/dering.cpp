/*
 * Smooths busy blocks of 8x8 samples, and luma blocks predicted from recently busy ones.
 * storeBlockActivity_generic must measure a block before deringBlock8x8_generic handles it, since
 * the decision to filter rests on the stored activity and not on the current samples. For luma
 * that decision also leaves a strength in the grids, which a later block finds in previousStrength
 * by following its motion. The filter is a weighted mean over two rings of neighbours.
 */
#include "postproc/dering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace qumo::postproc {
namespace {

// Equals a mean absolute deviation of 5 over the 64 samples.
constexpr uint32_t kBusyActivity = 320;
constexpr int kHalfSamplesPerBlock = 16;

// Higher quantisers take the last entry.
constexpr int deringThresholdByQp[] = {0, 1, 3, 5, 6, 6, 7};

struct Offset {
    int row, column;
};
constexpr Offset deringInnerRing[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
constexpr Offset deringOuterRing[] = {{-2, -1}, {-2, 0}, {-2, 1}, {-1, -2}, {0, -2}, {1, -2},
                                      {2, -1},  {2, 0},  {2, 1},  {-1, 2},  {0, 2},  {1, 2}};

uint32_t blockActivity8x8(const uint8_t* block, int stride) {
    int sum = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) sum += block[y * stride + x];
    }
    const int mean = (sum + 32) >> 6;
    uint32_t activity = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) activity += std::abs(block[y * stride + x] - mean);
    }
    return activity;
}

// A neighbour that differs too much is across an edge, and the centre stands in for it.
template <size_t Count>
int sumRing(const uint8_t* centre, int stride, const Offset (&ring)[Count], int threshold) {
    int sum = 0;
    for (const auto [row, column] : ring) {
        const int neighbour = centre[row * stride + column];
        sum += std::abs(neighbour - *centre) <= threshold ? neighbour : *centre;
    }
    return sum;
}

void deringFilter8x8(uint8_t* block, int stride, int innerThreshold, int outerThreshold) {
    // The results wait in a buffer because later samples must still see the unfiltered values of
    // their neighbours in the block.
    uint8_t filtered[8][8];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint8_t* centre = block + y * stride + x;
            const int inner = sumRing(centre, stride, deringInnerRing, innerThreshold);
            const int outer = sumRing(centre, stride, deringOuterRing, outerThreshold);
            // The weights are 4 + 2 x 8 + 12 = 32, so a flat block keeps its value and the result
            // cannot exceed 255.
            filtered[y][x] = (4 * *centre + 2 * inner + outer + 16) >> 5;
        }
    }
    for (int y = 0; y < 8; ++y) std::memcpy(block + y * stride, filtered[y], 8);
}

// One less than the strength of the block that this one is predicted from.
uint8_t inheritedStrength(const Grid<uint8_t, 0>& previous, const DeringBlock& block) {
    if (block.isIntra) return 0;
    // Motion is rounded to a whole block: 7 half samples give (7 + 8) / 16 = 0, and 8 give 1.
    const int x = block.blockX + (block.motionX + kHalfSamplesPerBlock / 2) / kHalfSamplesPerBlock;
    const int y = block.blockY + (block.motionY + kHalfSamplesPerBlock / 2) / kHalfSamplesPerBlock;
    if (x < 0 || x >= previous.width() || y < 0 || y >= previous.height()) return 0;
    return std::max(previous(x, y) - 1, 0);
}

}  // namespace

bool allocDeringGrids(DeringGrids& grids, int width, int height) {
    // A partial macroblock counts as a whole one: a width of 180 gives 12, thus 24 luma and 12
    // chroma blocks in a row.
    const int mbWidth = (width + 15) / 16;
    const int mbHeight = (height + 15) / 16;
    return grids.activity[kPlaneY].allocate(2 * mbWidth, 2 * mbHeight) &&
           grids.activity[kPlaneU].allocate(mbWidth, mbHeight) && grids.activity[kPlaneV].allocate(mbWidth, mbHeight) &&
           grids.strength.allocate(2 * mbWidth, 2 * mbHeight) &&
           grids.previousStrength.allocate(2 * mbWidth, 2 * mbHeight);
}

void storeBlockActivity_generic(DeringGrids& grids, const DeringBlock& block) {
    grids.activity[block.plane](block.blockX, block.blockY) = blockActivity8x8(block.samples, block.stride);
}

void deringBlock8x8_generic(DeringGrids& grids, const DeringBlock& block) {
    const uint32_t activity = grids.activity[block.plane](block.blockX, block.blockY);
    bool filter = activity >= kBusyActivity;
    if (block.plane == kPlaneY) {
        uint8_t& strength = grids.strength(block.blockX, block.blockY);
        // At qp 5 an activity of 400 gives 8 x 400 / 320 = 10, and a calm block predicted from
        // that one gets 9. A 0 is written too, so that no old strength stays in the grid.
        strength = filter ? static_cast<uint8_t>((block.qp + 3) * activity / kBusyActivity)
                          : inheritedStrength(grids.previousStrength, block);
        filter = filter || strength != 0;
    }
    if (!filter) return;

    const int inner = deringThresholdByQp[std::min<size_t>(block.qp, std::size(deringThresholdByQp) - 1)];
    // The outer ring tolerates slightly more: qp 4 gives 6 and 7, qp 5 gives 6 and 8.
    deringFilter8x8(block.samples, block.stride, inner, inner + (block.qp <= 4 ? 1 : 2));
}

}  // namespace qumo::postproc
