// The adaptive loop filter, this decoder's own alternative to the standard's. It takes the same boundary strengths,
// ignores the slice's filter offsets, and smooths each edge as far as the activity around it allows.
#pragma once

#include <cstdint>

#include "h264/boundary_strength.h"

namespace qumo::h264 {

// Each takes the first sample behind the edge, and the average QP of the two sides.
void avcAdaptiveFilterLumaEdge(uint8_t* edge, int stride, Direction direction, EdgeStrengths strengths, int qp);
void avcAdaptiveFilterChromaEdge(uint8_t* edge, int stride, Direction direction, EdgeStrengths strengths, int qp);

struct AdaptiveFilter {
    static void filterLuma(uint8_t* edge, int stride, Direction direction, EdgeStrengths strengths,
                           const AvcMacroblock& p, const AvcMacroblock& q) {
        avcAdaptiveFilterLumaEdge(edge, stride, direction, strengths, averageQp(p.qp, q.qp));
    }

    static void filterChroma(uint8_t* cb, uint8_t* cr, int stride, Direction direction, EdgeStrengths strengths,
                             const AvcMacroblock& p, const AvcMacroblock& q) {
        // Unlike the standard's filter, this one does not add the chroma offset to the QP of 0 that I_PCM counts with.
        const auto qpOf = [](const AvcMacroblock& mb) { return mb.type == MbClass::Pcm ? 0 : mb.chromaQp; };
        const int qp = averageQp(qpOf(p), qpOf(q));
        avcAdaptiveFilterChromaEdge(cb, stride, direction, strengths, qp);
        avcAdaptiveFilterChromaEdge(cr, stride, direction, strengths, qp);
    }
};

}  // namespace qumo::h264
