// The prediction of motion vectors (clause 8.4.1).
#pragma once

#include <algorithm>
#include <cstdint>

#include "h264/slice_context.h"

namespace qumo::h264 {

// A rectangle of a macroblock, in 4x4 blocks.
struct Partition {
    int x, y, width, height;
};

inline constexpr Partition kWholeMacroblock = {0, 0, 4, 4};

// Follows one macroblock through its partitions. Always inlined, so that a constant partition decides its branches.
class MotionPredictor {
public:
    // Keeps references to the macroblock and its neighbours, so both must outlive it. No block is
    // known at first, so each macroblock needs a new predictor.
    explicit MotionPredictor(const SliceContext& slice) : mb_(*slice.mb), around_(slice.neighbours) {}

    // Neighbours are `a` to the left, `b` above and `c` above to the right. Since `store` writes
    // only vectors, the macroblock's refIdx must be set before a later partition looks at an
    // earlier one.
    [[gnu::always_inline]] MotionVector predict(Partition part, int refIdx) const {
        const Motion a = motionAt(part.x - 1, part.y);
        const Motion b = motionAt(part.x, part.y - 1);
        Motion c = motionAt(part.x + part.width, part.y - 1);
        // The block at the top left stands in. For the lower right 8x8 quadrant, `c` would be at
        // (4, 1), in a macroblock yet to come, so (1, 1) is taken.
        if (c.refIdx == kUnavailable) c = motionAt(part.x - 1, part.y - 1);

        // Halves of a macroblock favour one neighbour: above for the upper, left for the lower,
        // left for the left and `c` for the right one. If its reference differs, the general rule
        // below applies.
        if (part.width == 4 && part.height == 2) {
            const Motion& favoured = part.y == 0 ? b : a;
            if (favoured.refIdx == refIdx) return favoured.vector;
        } else if (part.width == 2 && part.height == 4) {
            const Motion& favoured = part.x == 0 ? a : c;
            if (favoured.refIdx == refIdx) return favoured.vector;
        }

        if (b.refIdx == kUnavailable && c.refIdx == kUnavailable) return a.vector;
        // With references 0, 1, 1 and a refIdx of 0, only `a` matches and its vector is taken
        // without a median.
        if ((a.refIdx == refIdx) + (b.refIdx == refIdx) + (c.refIdx == refIdx) == 1) {
            return a.refIdx == refIdx ? a.vector : b.refIdx == refIdx ? b.vector : c.vector;
        }
        return {median(a.vector.x, b.vector.x, c.vector.x), median(a.vector.y, b.vector.y, c.vector.y)};
    }

    [[gnu::always_inline]] MotionVector predictSkip() const {
        const auto standsStill = [](Motion motion) {
            return motion.refIdx == kUnavailable || (motion.refIdx == 0 && motion.vector == MotionVector{});
        };
        // A missing neighbour, or one at rest on reference 0, makes the skipped macroblock stand
        // still too.
        if (standsStill(motionAt(-1, 0)) || standsStill(motionAt(0, -1))) return {};
        return predict(kWholeMacroblock, 0);
    }

    // Gives the partition its vector, which makes it a neighbour of those that follow.
    [[gnu::always_inline]] void store(Partition part, MotionVector vector) {
        for (int y = part.y; y < part.y + part.height; ++y) {
            for (int x = part.x; x < part.x + part.width; ++x) mb_.vectors[4 * y + x] = vector;
            // A partition 2 blocks wide at x = 2, y = 1 sets bits 6 and 7.
            known_ |= ((1U << part.width) - 1) << (4 * y + part.x);
        }
    }

private:
    // Differs from kNoReference, because an intra neighbour is available: it blocks the fallback
    // for `c`, and its vector enters the median.
    static constexpr int kUnavailable = kNoReference - 1;

    struct Motion {
        MotionVector vector;
        int refIdx;
    };

    static int16_t median(int16_t a, int16_t b, int16_t c) {
        return std::max(std::min(a, b), std::min(std::max(a, b), c));
    }

    [[gnu::always_inline]] const AvcMacroblock* macroblockAt(int x, int y) const {
        if (y < 0) return x < 0 ? around_.topLeft : x < 4 ? around_.top : around_.topRight;
        if (x < 0) return around_.left;
        // Testing x < 4 first matters: at x = 4 the bit would be that of the next row's first
        // block.
        return x < 4 && (known_ >> (4 * y + x) & 1) != 0 ? &mb_ : nullptr;
    }

    // The coordinates run from -1 to 4.
    [[gnu::always_inline]] Motion motionAt(int x, int y) const {
        const AvcMacroblock* mb = macroblockAt(x, y);
        if (mb == nullptr) return {{}, kUnavailable};
        // The mask turns -1 into 3 and 4 into 0, the facing block of the neighbouring macroblock.
        return {mb->vectors[4 * (y & 3) + (x & 3)], mb->refIdx[quadrantOf(x & 3, y & 3)]};
    }

    AvcMacroblock& mb_;
    const MbNeighbours& around_;
    unsigned known_ = 0;  // a bit for each block that has its vector
};

}  // namespace qumo::h264
