#include <array>

#include "kernels/catalogue.h"
#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/gmc_kernels.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/qpel_block.h"
#include "mpeg4/motion/qpel_kernels.h"

namespace qumo::test {
namespace {

using namespace mpeg4;

constexpr int kSourceStride = 53;
constexpr int kTargetStride = 40;

// The source has just the samples that the kernel may read.
auto blockOf(int width, int height, int extraColumns, int extraRows) {
    return [=](McKernel* kernel, Trial& trial) {
        const uint8_t* src =
            trial.pixels(width + extraColumns, height + extraRows, kSourceStride, trial.random.between(0, 15));
        uint8_t* dst = trial.pixels(width, height, kTargetStride);
        return [=] { kernel(src, dst, kSourceStride, kTargetStride); };
    };
}

auto quarterSampleRows(int width) {
    return [=](QpelAverage* kernel, Trial& trial) {
        const int height = trial.oneOf({8, 16});
        const uint8_t* first = trial.pixels(kQpelMirror + width, height + 7, kQpelMirrorPitch);
        const uint8_t* second = trial.pixels(width, height + 7, kQpelPitch);
        uint8_t* dst = trial.pixels(width, height + 7, kQpelPitch);
        return [=] { kernel(first, second, dst, height); };
    };
}

// A plane of 3x3 blocks within its border. Most warps are gentle; one in four throws its samples far outside.
auto warpedBlock(int size) {
    return [=](GmcWarpKernel* kernel, Trial& trial) {
        const int stride = 5 * size;
        const int origin = size * stride + size;
        const uint8_t* ref = trial.pixels(stride, stride, stride) + origin;
        uint8_t* dst = trial.pixels(stride, stride, stride) + origin;

        const int reach = trial.number() % 4 == 3 ? 200 : 3;
        SpriteTrajectory trajectory;
        for (MotionVector& point : trajectory) {
            point = {static_cast<int16_t>(trial.random.between(-reach, reach)),
                     static_cast<int16_t>(trial.random.between(-reach, reach))};
        }
        const int accuracy = trial.random.between(0, 3);
        GmcWarpParams luma, chroma;
        trial.oneOf({gmcParams2Points, gmcParams3Points})(48, 48, 2 << accuracy, trajectory, luma, chroma, true);

        const GmcWarpParams params = size == kMacroblockSize ? luma : chroma;
        const int rounding = trial.random.between(0, 1);
        const int x = size * trial.random.between(0, 2);
        const int y = size * trial.random.between(0, 2);
        return [=] { kernel(ref, dst, stride, x, y, {&params, accuracy, rounding, 3 * size, 3 * size}); };
    };
}

}  // namespace

KERNEL_FAMILIES(halfSample) {
    family(KERNEL(copyBlock8x8_generic), {KERNEL(copyBlock8x8_mmx), KERNEL(copyBlock8x8_sse2)}, blockOf(8, 8, 0, 0));
    family(KERNEL(interpH8x8_r0_generic),
           {KERNEL(interpH8x8_r0_mmx), KERNEL(interpH8x8_r0_mmxext), KERNEL(interpH8x8_r0_sse2)}, blockOf(8, 8, 1, 0));
    family(KERNEL(interpV8x8_r0_generic),
           {KERNEL(interpV8x8_r0_mmx), KERNEL(interpV8x8_r0_mmxext), KERNEL(interpV8x8_r0_sse2)}, blockOf(8, 8, 0, 1));
    family(KERNEL(interpHV8x8_r0_generic), {KERNEL(interpHV8x8_r0_mmx), KERNEL(interpHV8x8_r0_sse2)},
           blockOf(8, 8, 1, 1));
    family(KERNEL(interpH8x8_r1_generic), {KERNEL(interpH8x8_r1_mmx), KERNEL(interpH8x8_r1_sse2)}, blockOf(8, 8, 1, 0));
    family(KERNEL(interpV8x8_r1_generic), {KERNEL(interpV8x8_r1_mmx), KERNEL(interpV8x8_r1_sse2)}, blockOf(8, 8, 0, 1));
    family(KERNEL(interpHV8x8_r1_generic), {KERNEL(interpHV8x8_r1_mmx), KERNEL(interpHV8x8_r1_sse2)},
           blockOf(8, 8, 1, 1));
    family(KERNEL(copyBlock16x16_generic),
           {KERNEL(copyBlock16x16_mmx), KERNEL(copyBlock16x16_mmxext), KERNEL(copyBlock16x16_sse2),
            KERNEL(copyMacroblock16x16_sse)},
           blockOf(16, 16, 0, 0));
    family(KERNEL(interpH16x16_r0_generic),
           {KERNEL(interpH16x16_r0_mmx), KERNEL(interpH16x16_r0_mmxext), KERNEL(interpH16x16_r0_sse2)},
           blockOf(16, 16, 1, 0));
    family(KERNEL(interpV16x16_r0_generic),
           {KERNEL(interpV16x16_r0_mmx), KERNEL(interpV16x16_r0_mmxext), KERNEL(interpV16x16_r0_sse2)},
           blockOf(16, 16, 0, 1));
    family(KERNEL(interpHV16x16_r0_generic),
           {KERNEL(interpHV16x16_r0_mmx), KERNEL(interpHV16x16_r0_mmxext), KERNEL(interpHV16x16_r0_sse2)},
           blockOf(16, 16, 1, 1));
    family(KERNEL(interpH16x16_r1_generic), {KERNEL(interpH16x16_r1_mmx), KERNEL(interpH16x16_r1_sse2)},
           blockOf(16, 16, 1, 0));
    family(KERNEL(interpV16x16_r1_generic), {KERNEL(interpV16x16_r1_mmx), KERNEL(interpV16x16_r1_sse2)},
           blockOf(16, 16, 0, 1));
    family(KERNEL(interpHV16x16_r1_generic), {KERNEL(interpHV16x16_r1_mmx), KERNEL(interpHV16x16_r1_sse2)},
           blockOf(16, 16, 1, 1));
    family(KERNEL(copyBlock8x4_generic), {KERNEL(copyBlock8x4_sse2)}, blockOf(8, 4, 0, 0));
    family(KERNEL(interpH8x4_r0_generic), {KERNEL(interpH8x4_r0_sse2)}, blockOf(8, 4, 1, 0));
    family(KERNEL(interpV8x4_r0_generic), {KERNEL(interpV8x4_r0_sse2)}, blockOf(8, 4, 0, 1));
    family(KERNEL(interpHV8x4_r0_generic), {KERNEL(interpHV8x4_r0_sse2)}, blockOf(8, 4, 1, 1));
    family(KERNEL(interpH8x4_r1_generic), {KERNEL(interpH8x4_r1_sse2)}, blockOf(8, 4, 1, 0));
    family(KERNEL(interpV8x4_r1_generic), {KERNEL(interpV8x4_r1_sse2)}, blockOf(8, 4, 0, 1));
    family(KERNEL(interpHV8x4_r1_generic), {KERNEL(interpHV8x4_r1_sse2)}, blockOf(8, 4, 1, 1));
    family(KERNEL(copyBlock16x8_generic), {KERNEL(copyBlock16x8_sse2)}, blockOf(16, 8, 0, 0));
    family(KERNEL(interpH16x8_r0_generic), {KERNEL(interpH16x8_r0_sse2)}, blockOf(16, 8, 1, 0));
    family(KERNEL(interpV16x8_r0_generic), {KERNEL(interpV16x8_r0_sse2)}, blockOf(16, 8, 0, 1));
    family(KERNEL(interpHV16x8_r0_generic), {KERNEL(interpHV16x8_r0_sse2)}, blockOf(16, 8, 1, 1));
    family(KERNEL(interpH16x8_r1_generic), {KERNEL(interpH16x8_r1_sse2)}, blockOf(16, 8, 1, 0));
    family(KERNEL(interpV16x8_r1_generic), {KERNEL(interpV16x8_r1_sse2)}, blockOf(16, 8, 0, 1));
    family(KERNEL(interpHV16x8_r1_generic), {KERNEL(interpHV16x8_r1_sse2)}, blockOf(16, 8, 1, 1));
}

KERNEL_FAMILIES(quarterSample) {
    family(KERNEL(qpelFilterH8_generic), {KERNEL(qpelFilterH8_mmx), KERNEL(qpelFilterH8_sse2)},
           [](auto kernel, Trial& trial) {
               const uint8_t* src = trial.pixels(15, 1, 0);
               uint8_t* dst = trial.zeros<uint8_t>(8);
               return [=, rounding = trial.random.between(0, 1)] { kernel(src, rounding, dst); };
           });
    family(KERNEL(qpelFilterV8_generic), {KERNEL(qpelFilterV8_mmx), KERNEL(qpelFilterV8_sse2)},
           [](auto kernel, Trial& trial) {
               const uint8_t* src = trial.pixels(8, 8, kQpelPitch);
               uint8_t* dst = trial.zeros<uint8_t>(8);
               return [=, rounding = trial.random.between(0, 1)] { kernel(src, rounding, kQpelPitch, dst); };
           });
    family(KERNEL(qpelAvg8_r1_generic), {KERNEL(qpelAvg8_r1_mmx)}, quarterSampleRows(8));
    family(KERNEL(qpelAvg8_r0_generic), {KERNEL(qpelAvg8_r0_sse)}, quarterSampleRows(8));
    family(KERNEL(qpelAvg16_r1_generic), {KERNEL(qpelAvg16_r1_mmx), KERNEL(qpelAvg16_r1_sse2)}, quarterSampleRows(16));
    family(KERNEL(qpelAvg16_r0_generic), {KERNEL(qpelAvg16_r0_sse), KERNEL(qpelAvg16_r0_sse2)}, quarterSampleRows(16));

    family(KERNEL(interpolateQpel_generic), {KERNEL(interpolateQpel_sse2)}, [](auto kernel, Trial& trial) {
        const int shape = trial.number() % 3;
        const int position = trial.number() == 0 ? 5 : trial.random.between(1, 15);
        const QpelBlock block{shape == 2 ? 8 : 16, shape == 0 ? 16 : 8, position % 4, position / 4,
                              trial.random.between(0, 1)};
        const uint8_t* src = trial.pixels(block.width + (block.fx != 0), block.height + (block.fy != 0), kSourceStride);
        uint8_t* dst = trial.pixels(block.width, block.height, kTargetStride);
        return [=] { kernel(src, dst, kSourceStride, kTargetStride, block); };
    });
}

KERNEL_FAMILIES(globalMotion) {
    family(KERNEL(gmcWarpLuma16x16_generic),
           {KERNEL(gmcWarpLuma16x16_mmx), KERNEL(gmcWarpLuma16x16_mmxext), KERNEL(gmcWarpLuma16x16_sse2)},
           warpedBlock(16));
    family(KERNEL(gmcWarpChroma8x8_generic),
           {KERNEL(gmcWarpChroma8x8_mmx), KERNEL(gmcWarpChroma8x8_mmxext), KERNEL(gmcWarpChroma8x8_sse2)},
           warpedBlock(8));
    family(KERNEL(gmcTranslateBlock_generic),
           {KERNEL(gmcTranslateBlock_mmx), KERNEL(gmcTranslateBlock_mmxext), KERNEL(gmcTranslateBlock_sse2)},
           [](auto kernel, Trial& trial) {
               const uint8_t* src = trial.pixels(9, 9, kSourceStride);
               uint8_t* dst = trial.pixels(8, 8, kTargetStride);
               const int fx = trial.random.between(0, 15);
               const int fy = trial.random.between(0, 15);
               const int rounding = trial.random.between(0, 1);
               return [=] { kernel(src, dst, kSourceStride, kTargetStride, fx, fy, rounding); };
           });
}

KERNEL_FAMILIES(reconstruction) {
    family(KERNEL(clearBlock_generic), {KERNEL(clearBlock_mmx), KERNEL(clearBlock_sse2)},
           [](auto kernel, Trial& trial) {
               int16_t* block = trial.values<int16_t>(64, 1, INT16_MAX);
               return [=] { kernel(block); };
           });
    family(KERNEL(addBlockClamped_generic), {KERNEL(addBlockClamped_mmx), KERNEL(addBlockClamped_sse2)},
           [](auto kernel, Trial& trial) {
               const int limit = trial.oneOf({255, INT16_MAX});
               const int16_t* block = trial.values<int16_t>(64, -limit - 1, limit);
               uint8_t* dst = trial.pixels(8, 8, kTargetStride);
               return [=] { kernel(block, dst, kTargetStride); };
           });
    family(KERNEL(averageBidirMacroblock_generic),
           {KERNEL(averageBidirMacroblock_mmxext), KERNEL(averageBidirMacroblock_sse2)}, [](auto kernel, Trial& trial) {
               const auto planes = [&](int size, int lumaStride, int chromaStride) {
                   return std::array{trial.pixels(size, size, lumaStride),
                                     trial.pixels(size / 2, size / 2, chromaStride),
                                     trial.pixels(size / 2, size / 2, chromaStride)};
               };
               const auto first = planes(16, 16, 16);
               const auto second = planes(16, 16, 16);
               const auto picture = planes(32, 64, 32);
               const int mbX = trial.random.between(0, 1);
               const int mbY = trial.random.between(0, 1);
               return [=] { kernel(first.data(), second.data(), 16, mbX, mbY, picture.data(), 64); };
           });
}

}  // namespace qumo::test
