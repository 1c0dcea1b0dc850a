// The sample filters of the standard's loop filter (clauses 8.7.2.3 and 8.7.2.4). Each takes one whole edge of a
// macroblock, by the first sample behind it. V is for vertical edges, and the strong filters are for a bS of 4.
#pragma once

#include <cstdint>

namespace qumo::h264 {

enum Direction { kVerticalEdge, kHorizontalEdge };

[[gnu::always_inline]] constexpr int stepAcross(Direction edge, int stride) {
    return edge == kVerticalEdge ? 1 : stride;
}
[[gnu::always_inline]] constexpr int stepAlong(Direction edge, int stride) {
    return edge == kVerticalEdge ? stride : 1;
}

inline constexpr int8_t kUnfiltered = -1;

struct EdgeLimits {
    int8_t tc0[4];  // for each quarter of the edge, or kUnfiltered; the strong filters ignore it
    uint8_t alpha;
    uint8_t beta;
};

// May touch four samples on each side.
using LumaEdgeFilter = void(uint8_t* edge, int stride, const EdgeLimits& limits);
LumaEdgeFilter avcLumaEdgeV_generic, avcLumaEdgeH_generic, avcStrongLumaEdgeV_generic, avcStrongLumaEdgeH_generic;
LumaEdgeFilter avcLumaEdgeV_sse2, avcLumaEdgeH_sse2, avcStrongLumaEdgeV_sse2, avcStrongLumaEdgeH_sse2;

// May touch two samples on each side.
using ChromaEdgeFilter = void(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits);
ChromaEdgeFilter avcChromaEdgeV_generic, avcChromaEdgeH_generic, avcStrongChromaEdgeV_generic,
    avcStrongChromaEdgeH_generic;
ChromaEdgeFilter avcChromaEdgeV_sse2, avcChromaEdgeH_sse2, avcStrongChromaEdgeV_sse2, avcStrongChromaEdgeH_sse2;

}  // namespace qumo::h264
