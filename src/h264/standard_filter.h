// The thresholds of the standard's loop filter (clause 8.7.2), and the choice of a kernel for each edge.
#pragma once

#include <algorithm>

#include "h264/boundary_strength.h"
#include "h264/kernels/kernel_table.h"
#include "h264/quantiser.h"

namespace qumo::h264 {

// Turns the qp of the two macroblocks at an edge, p before it and q after it, into the limits a
// kernel needs, then runs the normal or the strong kernel for that direction. An edge whose limits
// let nothing through costs no kernel call. The offsets come from q, the macroblock whose edge is
// being filtered.
class StandardFilter {
public:
    explicit StandardFilter(const AvcKernelTable& kernels) : kernels_(kernels) {}

    void filterLuma(uint8_t* edge, int stride, Direction direction, EdgeStrengths strengths, const AvcMacroblock& p,
                    const AvcMacroblock& q) const {
        EdgeLimits limits;
        if (!findLimits(limits, averageQp(p.qp, q.qp), strengths, q.filter)) return;
        // The intra border strength depends on the macroblocks and not on their blocks, so the
        // first segment speaks for all four.
        const auto& filters = strengths[0] == kIntraBorderStrength ? kernels_.strongLumaEdge : kernels_.lumaEdge;
        filters[direction](edge, stride, limits);
    }

    void filterChroma(uint8_t* cb, uint8_t* cr, int stride, Direction direction, EdgeStrengths strengths,
                      const AvcMacroblock& p, const AvcMacroblock& q) const {
        EdgeLimits limits;
        // The average is taken over the two chroma qps; it is not derived from the luma average.
        if (!findLimits(limits, averageQp(p.chromaQp, q.chromaQp), strengths, q.filter)) return;
        const auto& filters = strengths[0] == kIntraBorderStrength ? kernels_.strongChromaEdge : kernels_.chromaEdge;
        filters[direction](cb, cr, stride, limits);
    }

private:
    // Table 8-16.
    static constexpr uint8_t kAlpha[kQpCount] = {0,  0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
                                                 0,  0,  0,  4,   4,   5,   6,   7,   8,   9,   10,  12,  13,
                                                 15, 17, 20, 22,  25,  28,  32,  36,  40,  45,  50,  56,  63,
                                                 71, 80, 90, 101, 113, 127, 144, 162, 182, 203, 226, 255, 255};
    static constexpr uint8_t kBeta[kQpCount] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 2,  2,
                                                2,  3,  3,  3,  3,  4,  4,  4,  6,  6,  7,  7,  8,  8,  9,  9, 10, 10,
                                                11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18};

    // Table 8-17, by bS and indexA. The strong filter has no use for it.
    static constexpr int8_t kTc0[3][kQpCount] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  1,  1,
         1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 13},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  1,  1,  1,  1,  1,
         1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8, 8, 10, 11, 12, 13, 15, 17},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  1,  1,  1,  1,  1,  1,  1,  1,
         1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 13, 14, 16, 18, 20, 23, 25}};
    // Puts the strengths side by side, so that one index gives a segment's tc0: at indexA 40 the
    // row starts kUnfiltered, 4, 5, 7. The remaining entries are 0 and keep a lookup with the
    // strong filter's strength inside the row.
    static constexpr auto kTc0ByStrength = [] {
        std::array<std::array<int8_t, 8>, kQpCount> table{};
        for (int index = 0; index < kQpCount; ++index) {
            table[index] = {kUnfiltered, kTc0[0][index], kTc0[1][index], kTc0[2][index]};
        }
        return table;
    }();

    // False when the thresholds let no sample through.
    static bool findLimits(EdgeLimits& limits, int qp, EdgeStrengths strengths, const FilterSettings& settings) {
        // With qp 38, offsetA 2 and offsetB -6, alpha comes from index 40 and is 80, and beta
        // comes from index 32 and is 9. The clamp is needed because an offset can carry the index
        // past either end of the tables.
        const int indexA = std::clamp(qp + settings.offsetA, 0, kMaxQp);
        limits.alpha = kAlpha[indexA];
        limits.beta = kBeta[std::clamp(qp + settings.offsetB, 0, kMaxQp)];
        for (int segment = 0; segment < 4; ++segment) limits.tc0[segment] = kTc0ByStrength[indexA][strengths[segment]];
        // A sample is filtered only if its differences are below alpha and beta, so a zero in
        // either rules out the whole edge. Both tables are zero below index 16.
        return limits.alpha != 0 && limits.beta != 0;
    }

    // Held by reference, so the table must outlive the filter.
    const AvcKernelTable& kernels_;
};

}  // namespace qumo::h264
