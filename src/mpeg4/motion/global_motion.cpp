/*
 * Sets up global motion for a VOP and applies it to single macroblocks, predicting slotC from
 * slotB. computeGmcParams turns the sprite trajectory into luma and chroma transforms kept in
 * state.motion, so it has to run before the vector or prediction of a moving macroblock is asked
 * for. Those two then branch on effectiveWarpingPoints, which is set separately from the layer's
 * own point count: nothing moves, the whole macroblock shifts, or each sample gets its own
 * position. Positions of the transforms count in 1/s sample, while the translation kernels work in
 * 1/16 sample.
 */
#include "mpeg4/motion/global_motion.h"

#include <algorithm>

#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/gmc_kernels.h"
#include "mpeg4/motion/gmc_params.h"

namespace qumo::mpeg4 {
namespace {

// In 1/16 sample.
struct Displacement {
    int x, y;
};

// The `s` of the transforms: accuracies 0 to 3 give 2, 4, 8 and 16 steps per sample.
int warpStepsPerSample(const DecoderState& state) { return 2 << state.vol.spriteWarpingAccuracy; }
int vectorStepsPerSample(const DecoderState& state) { return state.vol.quarterSample ? 4 : 2; }

GmcPoint pointAt(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

// Takes the displacement of the macroblock's centre as that of the whole macroblock.
MotionVector gmcMotionVectorTranslational(const DecoderState& state) {
    const int s = warpStepsPerSample(state);
    const GmcPoint centre =
        pointAt(kMacroblockSize * state.mb.x + kBlockSize, kMacroblockSize * state.mb.y + kBlockSize);
    const GmcPoint moved = gmcTransformPoint(centre, state.motion.gmcLumaParams);
    const auto component = [&](int from, int to) {
        // gmcTransformPoint keeps only 16 bits, and the inner cast undoes that wrap: with s = 16
        // and from = 2056, a move of 4 arrives as -32636 - 32896 = -65532, which narrows to 4.
        // Steps then become vector units: 12 steps at s = 8 are 1.5 samples, or 12 * 4 / 8 = 6
        // quarter samples.
        return static_cast<int16_t>(static_cast<int16_t>(to - s * from) * vectorStepsPerSample(state) / s);
    };
    return {component(centre.x, moved.x), component(centre.y, moved.y)};
}

// The mean displacement of the macroblock's luma samples, within the range of the VOP's f_code.
MotionVector gmcMotionVectorWarped(const DecoderState& state) {
    constexpr int kSamples = kMacroblockSize * kMacroblockSize;
    const int s = warpStepsPerSample(state);
    const GmcWarpParams params = state.motion.gmcLumaParams;
    int sumX = 0;
    int sumY = 0;
    for (int row = 0; row < kMacroblockSize; ++row) {
        for (int column = 0; column < kMacroblockSize; ++column) {
            const GmcPoint point = pointAt(kMacroblockSize * state.mb.x + column, kMacroblockSize * state.mb.y + row);
            const GmcPoint moved = gmcTransformPoint(point, params);
            sumX += moved.x - s * point.x;
            sumY += moved.y - s * point.y;
        }
    }

    const bool narrow = state.vol.quarterSample && state.encoder.has(Workaround::NarrowGmcVectorRange);
    // With an f_code of 1 the vector is held to -32..31, or to -16..15 in the narrow case.
    const int range = (narrow ? 8 : 16) << state.vop.vopFcodeForward;
    const auto component = [&](int sum) {
        // One division does both the averaging and the change of units, so rounding happens once.
        // At s = 8 in quarter samples the divisor is 256 * 8 / 4 = 512; 256 samples that each move
        // 12 steps sum to 3072 and give 6.
        const auto mean = static_cast<int16_t>(divideRounded(sum, kSamples * s / vectorStepsPerSample(state)));
        return static_cast<int16_t>(std::clamp<int>(mean, -range, range - 1));
    };
    return {component(sumX), component(sumY)};
}

// The current macroblock's `Size` x `Size` samples of one plane, whose border is as wide.
template <int Size>
void gmcPredictTranslational(const DecoderInstance& instance, int plane, int stride, Displacement displacement) {
    const DecoderState& state = instance.state;
    const int x = Size * state.mb.x;
    const int y = Size * state.mb.y;
    // A step of Size sixteenths is one luma sample.
    const auto clip = [](int position, int mvClipExtent) {
        // Both limits are in sixteenths of this plane's samples. For an extent of 352 the upper
        // one is sample 351 in luma (16 * 352 - 16) and 175 in chroma (8 * 352 - 16).
        return std::min(std::max(position, Size * (1 - kLumaBorder)), Size * mvClipExtent - kGmcFractionScale);
    };
    // The block's corner is clipped, not each sample, so the block stays rigid. A clipped position
    // also loses its fraction, as both limits are whole or half samples away from the plane's
    // origin.
    const int p = clip(kGmcFractionScale * x + displacement.x, state.geometry.mvClipWidth);
    const int q = clip(kGmcFractionScale * y + displacement.y, state.geometry.mvClipHeight);

    // The shift floors, which pairs with the masks below to keep fractions non-negative: q = -5
    // means row -1 with fraction 11.
    const uint8_t* source = instance.slotB[plane] + ((q >> kGmcFractionBits) * stride + (p >> kGmcFractionBits));
    uint8_t* target = instance.slotC[plane] + y * stride + x;
    // The kernel handles 8x8 samples, so luma takes four calls and chroma one, all with the same
    // fractions.
    for (int row = 0; row < Size; row += kBlockSize) {
        for (int column = 0; column < Size; column += kBlockSize) {
            const int offset = row * stride + column;
            instance.kernels->gmcTranslateBlock(source + offset, target + offset, stride, stride,
                                                p & (kGmcFractionScale - 1), q & (kGmcFractionScale - 1),
                                                state.vop.roundingType);
        }
    }
}

void gmcPredictMacroblockTranslational(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    const int s = warpStepsPerSample(state);
    const int sixteenthsPerStep = kGmcFractionScale / s;
    // The trajectory normally counts half samples, 8 sixteenths each, but early builds count in
    // warp steps. A component of 3 is 24 sixteenths, or 12 for such a build at s = 4.
    const int trajectoryUnit = state.encoder.isEarlyGmcBuild() ? sixteenthsPerStep : kGmcFractionScale / 2;
    const Displacement luma{state.vop.spriteTrajectory[0].x * trajectoryUnit,
                            state.vop.spriteTrajectory[0].y * trajectoryUnit};
    gmcPredictTranslational<kMacroblockSize>(instance, 0, state.geometry.lumaStride, luma);

    // Chroma has half the resolution, so half the displacement; the shift rounds down, taking -5
    // to -3.
    Displacement chroma{luma.x >> 1, luma.y >> 1};
    // The layer may have more points than are effective. Its chroma transform then supplies the
    // displacement, measured at the macroblock's first chroma sample and converted from steps to
    // sixteenths: 3 steps at s = 4 are 12.
    if (state.vol.noOfSpriteWarpingPoints > 1) {
        const int x = kBlockSize * state.mb.x;
        const int y = kBlockSize * state.mb.y;
        const GmcPoint moved = gmcTransformPointPacked(pointAt(4 * x + 1, 4 * y + 1), state.motion.gmcChromaParams);
        chroma = {(moved.x - s * x) * sixteenthsPerStep, (moved.y - s * y) * sixteenthsPerStep};
    }
    for (int plane = 1; plane <= 2; ++plane)
        gmcPredictTranslational<kBlockSize>(instance, plane, state.geometry.chromaStride, chroma);
}

void gmcPredictMacroblockWarped(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    const Geometry& geometry = state.geometry;
    // A later header may have announced a size that the frame buffers do not have.
    const int width = std::clamp(state.width, 0, geometry.frameWidth);
    const int height = std::clamp(state.height, 0, geometry.frameHeight);
    const int accuracy = state.vol.spriteWarpingAccuracy;
    const GmcWarp luma{&state.motion.gmcLumaParams, accuracy, state.vop.roundingType, width, height};
    const GmcWarp chroma{&state.motion.gmcChromaParams, accuracy, state.vop.roundingType, width / 2, height / 2};

    // The kernel gets the plane origins and the macroblock's position, not block pointers, because
    // the transform yields absolute positions in the reference.
    instance.kernels->gmcWarpLuma16x16(instance.slotB[0], instance.slotC[0], geometry.lumaStride,
                                       kMacroblockSize * state.mb.x, kMacroblockSize * state.mb.y, luma);
    for (int plane = 1; plane <= 2; ++plane) {
        instance.kernels->gmcWarpChroma8x8(instance.slotB[plane], instance.slotC[plane], geometry.chromaStride,
                                           kBlockSize * state.mb.x, kBlockSize * state.mb.y, chroma);
    }
}

}  // namespace

// The size is that of the frame buffers, and the layer's point count picks the builder.
void computeGmcParams(DecoderState& state) {
    const int points = state.vol.noOfSpriteWarpingPoints;
    GmcParamsBuilder* const build = points <= 1 ? gmcParams1Point : points == 2 ? gmcParams2Points : gmcParams3Points;
    build(state.geometry.frameWidth, state.geometry.frameHeight, warpStepsPerSample(state),
          points == 0 ? SpriteTrajectory{} : state.vop.spriteTrajectory, state.motion.gmcLumaParams,
          state.motion.gmcChromaParams, !state.encoder.has(Workaround::OldSpriteTrajectory));
}

MotionVector gmcMotionVector(const DecoderState& state) {
    switch (state.motion.effectiveWarpingPoints) {
        case 0: return {};
        case 1: return gmcMotionVectorTranslational(state);
        default: return gmcMotionVectorWarped(state);
    }
}

// Must branch on the same count as gmcMotionVector, so that the stored vector describes the motion
// actually used.
void gmcPredictMacroblock(DecoderInstance& instance) {
    switch (instance.state.motion.effectiveWarpingPoints) {
        case 0: return gmcPredictMacroblockStatic(instance);
        case 1: return gmcPredictMacroblockTranslational(instance);
        default: return gmcPredictMacroblockWarped(instance);
    }
}

}  // namespace qumo::mpeg4
