// The boundary strengths of the edges between 4x4 blocks (clause 8.7.2.1), which both loop filters use.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "h264/kernels/edge_filters.h"
#include "h264/macroblock.h"

namespace qumo::h264 {

inline constexpr uint8_t kMotionStrength = 1;
inline constexpr uint8_t kResidualStrength = 2;
inline constexpr uint8_t kIntraStrength = 3;
inline constexpr uint8_t kIntraBorderStrength = 4;

// bS of the four segments of an edge, a byte each.
class EdgeStrengths {
public:
    EdgeStrengths() = default;

    static constexpr EdgeStrengths uniform(uint8_t strength) { return EdgeStrengths(strength * kEverySegment); }

    // Each argument has the lowest bit of a segment's byte set where it holds.
    static constexpr EdgeStrengths inter(uint32_t hasResidual, uint32_t movesApart) {
        return EdgeStrengths(hasResidual * kResidualStrength | (movesApart & ~hasResidual) * kMotionStrength);
    }

    int operator[](int segment) const { return static_cast<uint8_t>(bytes_ >> 8 * segment); }
    bool any() const { return bytes_ != 0; }

    static constexpr uint32_t kEverySegment = 0x01010101;

private:
    explicit constexpr EdgeStrengths(uint32_t bytes) : bytes_(bytes) {}

    uint32_t bytes_ = 0;
};

constexpr int averageQp(int p, int q) { return (p + q + 1) >> 1; }

namespace detail {

// The segments of a column or row of blocks that have coefficients.
template <Direction Edges>
uint32_t codedSegments(const AvcMacroblock& mb, int line) {
    if constexpr (Edges == kHorizontalEdge) {
        return (mb.codedBlocks >> 4 * line & 0xFU) * 0x00204081 & EdgeStrengths::kEverySegment;
    } else {
        const uint32_t nibbles = mb.codedBlocks >> line & 0x1111U;
        const uint32_t halves = (nibbles | nibbles << 8) & 0x00110011;
        return (halves | halves << 4) & EdgeStrengths::kEverySegment;
    }
}

// Whether the blocks refer to different pictures, or their vectors are a whole sample apart.
inline bool movesApart(const AvcMacroblock& p, int pBlock, const AvcMacroblock& q, int qBlock) {
    const auto apart = [](int a, int b) { return static_cast<unsigned>(a - b + 3) > 6; };
    const auto pictureOf = [](const AvcMacroblock& mb, int block) {
        return mb.refPicture[quadrantOf(block & 3, block >> 2)];
    };
    const MotionVector a = p.vectors[pBlock];
    const MotionVector b = q.vectors[qBlock];
    return (static_cast<int>(pictureOf(p, pBlock) != pictureOf(q, qBlock)) | static_cast<int>(apart(a.x, b.x)) |
            static_cast<int>(apart(a.y, b.y))) != 0;
}

}  // namespace detail

// Edge 0 to 3 of macroblock `q`. For edge 0, `p` is its left or upper neighbour; otherwise it is `q` itself.
template <Direction Edges>
[[gnu::always_inline]] inline EdgeStrengths avcBoundaryStrength(const AvcMacroblock& p, const AvcMacroblock& q,
                                                                int edge) {
    if (p.isIntra() || q.isIntra()) return EdgeStrengths::uniform(edge == 0 ? kIntraBorderStrength : kIntraStrength);

    const int before = (edge + 3) % 4;
    uint32_t moved = 0;
    if (!p.movesAsOne || !q.movesAsOne) {
        constexpr int kAcross = Edges == kVerticalEdge ? 1 : 4;
        constexpr int kAlong = 4 / kAcross;
        for (int segment = 0; segment < 4; ++segment) {
            const int start = segment * kAlong;
            moved |= uint32_t{detail::movesApart(p, start + before * kAcross, q, start + edge * kAcross)}
                     << 8 * segment;
        }
    } else if (edge == 0 && detail::movesApart(p, 0, q, 0)) {
        moved = EdgeStrengths::kEverySegment;
    }
    return EdgeStrengths::inter(detail::codedSegments<Edges>(p, before) | detail::codedSegments<Edges>(q, edge), moved);
}

}  // namespace qumo::h264
