// Predicts one block of one plane. The block's position is clipped so that it lies within the reference's border.
#pragma once

#include <algorithm>
#include <cstdint>

#include "mpeg4/core/decoder_instance.h"
#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/qpel_block.h"

namespace qumo::mpeg4 {

// A field counts as a plane of its own: half as many lines, twice as far apart. The value is that power of two.
enum class Structure { Frame = 0, Field = 1 };

struct BlockMove {
    const uint8_t* reference;  // the plane's origin
    int referenceStride;
    uint8_t* target;  // the block's own first sample
    int targetStride;
    int x, y;  // of the block in its plane
    MotionVector vector;
};

// Where a prediction starts, in steps of 1 / (1 << FractionBits) sample.
template <int FractionBits>
struct ReferencePosition {
    static constexpr int kStep = 1 << FractionBits;

    // The upper limits are in those steps too; `border` is in samples of the frame.
    ReferencePosition(const BlockMove& move, int border, int lastX, int lastY, Structure structure)
        : x(std::min(std::max(kStep * move.x + move.vector.x, -kStep * border), lastX)),
          y(std::min(std::max(kStep * move.y + move.vector.y, -kStep * border >> static_cast<int>(structure)),
                     lastY >> static_cast<int>(structure))) {}

    const uint8_t* sampleIn(const BlockMove& move) const {
        return move.reference + ((y >> FractionBits) * move.referenceStride + (x >> FractionBits));
    }

    int x, y;
};

[[gnu::always_inline]] inline void interpolateHalfpel(const McKernelSet& kernels, const BlockMove& move,
                                                      ReferencePosition<1> position) {
    kernels[(position.x & 1) + 2 * (position.y & 1)](position.sampleIn(move), move.target, move.referenceStride,
                                                     move.targetStride);
}

// The luma blocks are 16x16 or 8x8 of a frame, or 16x8 of a field.
template <int Width, Structure Kind>
const McKernelSet& lumaKernels(const DecoderState& state) {
    const HalfpelKernels& kernels = state.motion.halfpel;
    return Width == kBlockSize ? kernels.mc8x8 : Kind == Structure::Frame ? kernels.mc16x16 : kernels.mc16x8;
}

template <int Width, Structure Kind>
[[gnu::always_inline]] inline void mcLumaHalfpel(const DecoderState& state, const BlockMove& move) {
    const Geometry& geometry = state.geometry;
    interpolateHalfpel(lumaKernels<Width, Kind>(state), move,
                       {move, kLumaBorder, 2 * geometry.mvClipWidth, 2 * geometry.mvClipHeight, Kind});
}

template <int Width, Structure Kind>
void mcLumaQpel(const DecoderInstance& instance, const BlockMove& move) {
    const DecoderState& state = instance.state;
    const ReferencePosition<2> position(move, kLumaBorder, 4 * state.geometry.mvClipWidth,
                                        4 * state.geometry.mvClipHeight, Kind);
    const uint8_t* source = position.sampleIn(move);
    const QpelBlock block{Width, Width >> static_cast<int>(Kind), position.x & 3, position.y & 3,
                          state.vop.roundingType};
    if (block.fx == 0 && block.fy == 0) {
        return lumaKernels<Width, Kind>(state)[0](source, move.target, move.referenceStride, move.targetStride);
    }
    const bool old = state.encoder.has(Workaround::OldQuarterSample) && (block.fx & 1) != 0 && block.fy != 0;
    (old ? interpolateQpelOld : instance.kernels->interpolateQpel)(source, move.target, move.referenceStride,
                                                                   move.targetStride, block);
}

template <int Width, Structure Kind = Structure::Frame>
[[gnu::always_inline]] inline void mcLuma(const DecoderInstance& instance, const BlockMove& move) {
    if (instance.state.vol.quarterSample) return mcLumaQpel<Width, Kind>(instance, move);
    mcLumaHalfpel<Width, Kind>(instance.state, move);
}

// The reference samples that a frame block's prediction copies unchanged, or null where it interpolates.
inline const uint8_t* lumaCopySource(const DecoderState& state, const BlockMove& move) {
    const Geometry& geometry = state.geometry;
    if (state.vol.quarterSample) {
        const ReferencePosition<2> position(move, kLumaBorder, 4 * geometry.mvClipWidth, 4 * geometry.mvClipHeight,
                                            Structure::Frame);
        return ((position.x | position.y) & 3) == 0 ? position.sampleIn(move) : nullptr;
    }
    const ReferencePosition<1> position(move, kLumaBorder, 2 * geometry.mvClipWidth, 2 * geometry.mvClipHeight,
                                        Structure::Frame);
    return ((position.x | position.y) & 1) == 0 ? position.sampleIn(move) : nullptr;
}

inline const uint8_t* chromaCopySource(const DecoderState& state, const BlockMove& move) {
    const ReferencePosition<1> position(move, kChromaBorder, state.geometry.mvClipWidth, state.geometry.mvClipHeight,
                                        Structure::Frame);
    return ((position.x | position.y) & 1) == 0 ? position.sampleIn(move) : nullptr;
}

// 8x8 of a frame or 8x4 of a field.
template <Structure Kind = Structure::Frame>
[[gnu::always_inline]] inline void mcChromaHalfpel(const DecoderState& state, const BlockMove& move) {
    const McKernelSet& kernels = Kind == Structure::Frame ? state.motion.halfpel.mc8x8 : state.motion.halfpel.mc8x4;
    interpolateHalfpel(kernels, move,
                       {move, kChromaBorder, state.geometry.mvClipWidth, state.geometry.mvClipHeight, Kind});
}

}  // namespace qumo::mpeg4
