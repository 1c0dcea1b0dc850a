/*
 * Enters the MPEG-4 kernels for half-sample, quarter-sample and global motion, and for block
 * reconstruction, in the catalogue. Set-ups come first: each draws buffers and parameters from a
 * trial and returns a closure that makes one kernel call. Models follow that compute the same
 * results one sample at a time, and the families at the end join both with the kernels. Where a
 * model is the reference, the portable kernel is tested like the others; the quarter-sample
 * filters and averages and the block clearing take the portable kernel itself as reference.
 */
#include <algorithm>
#include <array>
#include <initializer_list>

#include "kernels/catalogue.h"
#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/gmc_kernels.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/qpel_block.h"
#include "mpeg4/motion/qpel_kernels.h"

namespace qumo::test {
namespace {

using namespace mpeg4;

// The two strides differ, so a kernel that confuses them gives a wrong picture. As 53 is odd, the
// alignment of the source also changes from row to row.
constexpr int kSourceStride = 53;
constexpr int kTargetStride = 40;

// The source has just the samples that the kernel may read.
auto blockOf(int width, int height, int extraColumns, int extraRows) {
    return [=](McKernel* kernel, Trial& trial) {
        trial.useFixedInputs();
        const uint8_t* src =
            trial.pixels(width + extraColumns, height + extraRows, kSourceStride, trial.random.between(0, 15));
        uint8_t* dst = trial.pixels(width, height, kTargetStride);
        return [=] { kernel(src, dst, kSourceStride, kTargetStride); };
    };
}

auto quarterSampleRows(int width) {
    return [=](QpelAverage* kernel, Trial& trial) {
        trial.useFixedInputs();
        const int height = trial.oneOf({8, 16});
        // The kernel is told `height`, while the buffers have 7 rows more: as many as an 8-tap
        // filter down the columns takes in to put out `height` rows.
        const uint8_t* first = trial.pixels(kQpelMirror + width, height + 7, kQpelMirrorPitch);
        const uint8_t* second = trial.pixels(width, height + 7, kQpelPitch);
        uint8_t* dst = trial.pixels(width, height + 7, kQpelPitch);
        return [=] { kernel(first, second, dst, height); };
    };
}

// Each of the three shapes at a position that is not whole: any, or one that early encoders made their own.
auto quarterSampleBlock(bool oddAcrossOnly) {
    return [=](QpelBlockKernel* kernel, Trial& trial) {
        trial.useFixedInputs();
        // Shape 0 is 16x16, shape 1 is 16x8 and shape 2 is 8x8.
        const int shape = trial.number() % 3;
        // Counted only where it is read: a count that nothing reads would spend the fixed trials.
        const int position = trial.number() == 0 || oddAcrossOnly ? 5 : trial.every(1, 15);
        // Here fx is 1 or 3 and fy is 1 to 3, the positions for which the `old` branch of the
        // model has its own arithmetic.
        const int fx = oddAcrossOnly ? 1 + 2 * trial.every(0, 1) : position % 4;
        const int fy = oddAcrossOnly ? trial.every(1, 3) : position / 4;
        const QpelBlock block{shape == 2 ? 8 : 16, shape == 0 ? 16 : 8, fx, fy, trial.every(0, 1)};
        // A column or row past the block exists only if there is a fraction in that direction, so
        // the model must not read it otherwise.
        const uint8_t* src = trial.pixels(block.width + (block.fx != 0), block.height + (block.fy != 0), kSourceStride);
        uint8_t* dst = trial.pixels(block.width, block.height, kTargetStride);
        return [=] { kernel(src, dst, kSourceStride, kTargetStride, block); };
    };
}

// A plane of 3x3 blocks within its border. Most warps are gentle; one in four throws its samples far outside.
auto warpedBlock(int size) {
    return [=](GmcWarpKernel* kernel, Trial& trial) {
        trial.useFixedInputs();
        const int stride = 5 * size;
        // The plane is 3 blocks wide with a border of one block on every side, which makes the
        // stride 5 blocks. For a size of 16 the stride is 80 and the plane starts at 16 * 80 + 16
        // = 1296.
        const int origin = size * stride + size;
        const uint8_t* ref = trial.pixels(stride, stride, stride) + origin;
        uint8_t* dst = trial.pixels(stride, stride, stride) + origin;

        const int reach = trial.number() % 4 == 3 ? 200 : 3;
        SpriteTrajectory trajectory;
        for (MotionVector& point : trajectory) {
            point = {static_cast<int16_t>(trial.random.between(-reach, reach)),
                     static_cast<int16_t>(trial.random.between(-reach, reach))};
        }
        // Accuracy 0 to 3 stands for 2, 4, 8 or 16 steps per sample. The parameters are built with
        // 2 << accuracy and the kernel is given the accuracy itself, so both must come from this
        // one value.
        const int accuracy = trial.every(0, 3);
        GmcWarpParams luma, chroma;
        // Either function fills luma and chroma together for a picture of 48x48, which is 3
        // macroblocks each way; only the set that suits `size` is used.
        trial.oneOf({gmcParams2Points, gmcParams3Points})(48, 48, 2 << accuracy, trajectory, luma, chroma, true);

        const GmcWarpParams params = size == kMacroblockSize ? luma : chroma;
        const int rounding = trial.every(0, 1);
        // The position is in samples and falls on a block boundary. The kernel receives the origin
        // of the plane along with x and y, not a pointer to the block.
        const int x = size * trial.random.between(0, 2);
        const int y = size * trial.random.between(0, 2);
        // `&params` is the address of the closure's own copy, so it stays valid after this set-up
        // has returned.
        return [=] { kernel(ref, dst, stride, x, y, {&params, accuracy, rounding, 3 * size, 3 * size}); };
    };
}

// The models below are the arithmetic of ISO/IEC 14496-2 and of our global-motion transform, written sample by
// sample and apart from the kernels, so that the portable members are held against them too.

enum HalfSampleKind { kCopy, kHorizontal, kVertical, kDiagonal };

// Computes one value per target sample. Neighbours are read only by the kind that needs them, so a
// copy stays within a source that has no extra column or row.
template <int Width, int Height, int Kind, int Rounding>
void halfSampleModel(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride) {
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const auto at = [&](int dx, int dy) { return int{src[(y + dy) * srcStride + x + dx]}; };
            int value = at(0, 0);
            // Rounding 1 sends a half down instead of up: 10 and 11 give 11 with rounding 0 and 10
            // with rounding 1. For four samples with the sum 42 the results are 44 >> 2 = 11 and
            // 43 >> 2 = 10.
            if (Kind == kHorizontal) value = (at(0, 0) + at(1, 0) + 1 - Rounding) >> 1;
            if (Kind == kVertical) value = (at(0, 0) + at(0, 1) + 1 - Rounding) >> 1;
            if (Kind == kDiagonal) value = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2 - Rounding) >> 2;
            dst[y * dstStride + x] = static_cast<uint8_t>(value);
        }
    }
}

template <int Width, int Height, int Kind, int Rounding = 0>
void halfSampleFamily(std::initializer_list<Kernel<McKernel>> members) {
    // The kind doubles as two flags: bit 0 asks for an extra column, bit 1 for an extra row. This
    // relies on the order of HalfSampleKind, where kDiagonal, 3, has both.
    family(model(halfSampleModel<Width, Height, Kind, Rounding>), members, blockOf(Width, Height, Kind & 1, Kind >> 1));
}

// The block and the sample after it in each direction, mirrored beyond: one sample outside is the last, two outside
// the one before it. Half samples come from the 8-tap filter, quarter samples are means. `old` takes, where fx is
// odd and fy is not 0, the means of the nearest whole and half samples that early encoders used.
void quarterSampleModel(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, const QpelBlock& block,
                        bool old) {
    const int r = block.rounding;
    // `last` is the sample after the block. For a width of 8, index 9 reads 8 and 10 reads 7; on
    // the other side -1 reads 0 and -2 reads 1.
    const auto mirror = [](int i, int last) { return i < 0 ? -1 - i : i > last ? 2 * last + 1 - i : i; };
    // Without a fraction in a direction, the sample after the block has no weight: it is not read.
    const auto whole = [&](int i, int j) {
        const int column = std::min(mirror(i, block.width), block.width - (block.fx == 0 ? 1 : 0));
        const int row = std::min(mirror(j, block.height), block.height - (block.fy == 0 ? 1 : 0));
        return int{src[row * srcStride + column]};
    };
    // The taps add up to 256, so a flat area passes unchanged with either rounding. The outcome is
    // clamped because the negative taps can push it below 0 or above 255.
    const auto filter = [&](auto tap) {
        const int sum =
            -8 * (tap(0) + tap(7)) + 24 * (tap(1) + tap(6)) - 48 * (tap(2) + tap(5)) + 160 * (tap(3) + tap(4));
        return std::clamp((sum + 128 - r) >> 8, 0, 255);
    };
    const auto mean = [&](int a, int b) { return (a + b + 1 - r) >> 1; };
    // The whole sample nearest to a position of three quarters is the next one, to the right or
    // below; for one quarter it is the sample itself.
    const int ex = block.fx == 3 ? 1 : 0;
    const int ey = block.fy == 3 ? 1 : 0;
    const auto halfH = [&](int i, int j) { return filter([&](int k) { return whole(i - 3 + k, j); }); };
    const auto halfV = [&](int i, int j) { return filter([&](int k) { return whole(i, j - 3 + k); }); };
    // The horizontal results are already rounded and clamped to 8 bits when the vertical filter
    // reads them. Swapping the two passes, or keeping more precision between them, would change
    // the result.
    const auto halfHV = [&](int i, int j) { return filter([&](int k) { return halfH(i, j - 3 + k); }); };
    const auto quarterH = [&](int i, int j) { return mean(whole(i + ex, j), halfH(i, j)); };
    // Here the quarter-sample means are formed across first and then filtered down, again from
    // rounded values.
    const auto quarterHV = [&](int i, int j) { return filter([&](int k) { return quarterH(i, j - 3 + k); }); };

    for (int j = 0; j < block.height; ++j) {
        for (int i = 0; i < block.width; ++i) {
            int value = 0;
            if (block.fx == 0) {
                // With fy 1 the half sample is averaged with whole(i, j), with fy 3 with whole(i,
                // j + 1).
                value = block.fy == 0 ? whole(i, j) : block.fy == 2 ? halfV(i, j) : mean(whole(i, j + ey), halfV(i, j));
            } else if (block.fx == 2) {
                // The half-sample column follows the same scheme, with halfH in the place of the
                // whole samples.
                value = block.fy == 0   ? halfH(i, j)
                        : block.fy == 2 ? halfHV(i, j)
                                        : mean(halfHV(i, j), halfH(i, j + ey));
            } else if (block.fy == 0) {
                value = quarterH(i, j);
            } else if (old) {
                // At fx 3 and fy 1, for example, this is the mean of whole(i + 1, j), halfH(i, j),
                // halfV(i + 1, j) and halfHV(i, j), rounded once. Nesting two means would round
                // twice and could differ.
                value = block.fy == 2
                            ? mean(halfV(i + ex, j), halfHV(i, j))
                            : (whole(i + ex, j + ey) + halfH(i, j + ey) + halfV(i + ex, j) + halfHV(i, j) + 2 - r) >> 2;
            } else {
                // The standard's way averages across first: a quarterH row, or its vertical
                // filtering, or the mean of the two.
                value = block.fy == 2 ? quarterHV(i, j) : mean(quarterH(i, j + ey), quarterHV(i, j));
            }
            dst[j * dstStride + i] = static_cast<uint8_t>(value);
        }
    }
}

// This and the next function fix the `old` flag, so that the model takes the same arguments as the
// kernels it is compared with.
void quarterSampleStandardModel(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride,
                                const QpelBlock& block) {
    quarterSampleModel(src, dst, srcStride, dstStride, block, false);
}

void quarterSampleOldModel(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, const QpelBlock& block) {
    quarterSampleModel(src, dst, srcStride, dstStride, block, true);
}

// The weights of the four samples around a position, `bits` of fraction in each direction.
int bilinearModel(const uint8_t* at, int stride, int fx, int fy, int bits, int rounding) {
    // The four weights add up to s * s, hence the shift by 2 * bits. With 4 bits, fx 8, fy 0 and
    // the samples 10 and 11, the sum is 16 * 168 = 2688; adding 128 gives 11, and adding 127, with
    // rounding 1, gives 10.
    const int s = 1 << bits;
    const int upper = (s - fx) * at[0] + fx * at[1];
    // The row below and the column to the right are read even when their weight is 0, so callers
    // must have them in the source.
    const int lower = (s - fx) * at[stride] + fx * at[stride + 1];
    return ((s - fy) * upper + fy * lower + s * s / 2 - rounding) >> (2 * bits);
}

void gmcTranslateModel(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy, int rounding) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            dst[y * dstStride + x] = bilinearModel(src + y * srcStride + x, srcStride, fx, fy, 4, rounding);
    }
}

// Luma points keep the low 16 bits of their transform; chroma points, given as (4 x + 1, 4 y + 1), saturate.
template <int Size>
void gmcWarpModel(const uint8_t* ref, uint8_t* dst, int stride, int left, int top, const GmcWarp& warp) {
    // Every sample gets its own position in the reference, in steps of 1 / 2^bits; there is no
    // running sum from one sample to the next.
    const GmcWarpParams& p = *warp.params;
    const int bits = warp.accuracy + 1;
    for (int y = top; y < top + Size; ++y) {
        for (int x = left; x < left + Size; ++x) {
            int px = x;
            int py = y;
            int X = 0;
            int Y = 0;
            // The sum is formed in 64 bits and then cut to its low 32, which wraps without the
            // undefined behaviour of a signed overflow. px and py are captured by reference, so
            // the chroma branch may change them before it calls this.
            const auto sum32 = [&](int a, int b, int32_t c) {
                return static_cast<int32_t>(int64_t{a} * px + int64_t{b} * py + c);
            };
            if (Size == 16) {
                // The shift count is reduced to its low five bits here but limited to 31 for
                // chroma: a count of 32 would shift by 0 in luma and by 31 in chroma.
                const int shift = p.shift & 31;
                // Luma adds its offset after the shift; chroma has it inside the sum. A position
                // of 40000 would wrap to -25536 here, whereas the chroma branch would hold it at
                // 32767.
                X = static_cast<int16_t>(p.offsetX + (sum32(p.coefA, p.coefB, p.roundX) >> shift));
                Y = static_cast<int16_t>(p.offsetY + (sum32(p.coefC, p.coefD, p.roundY) >> shift));
            } else {
                px = 4 * x + 1;
                py = 4 * y + 1;
                const int shift = std::min(p.shift, 31);
                X = std::clamp(sum32(p.coefA, p.coefB, p.offsetX) >> shift, INT16_MIN, INT16_MAX);
                Y = std::clamp(sum32(p.coefC, p.coefD, p.offsetY) >> shift, INT16_MIN, INT16_MAX);
            }
            // A block far outside is pulled back to the border. From -Size to width - 1, the
            // sample and its right neighbour stay inside the border of Size that warpedBlock lays
            // around the plane; rows work alike. The fraction still comes from the unclamped
            // position.
            const int column = std::clamp(X >> bits, -Size, warp.width - 1);
            const int row = std::clamp(Y >> bits, -Size, warp.height - 1);
            const int mask = (1 << bits) - 1;
            dst[y * stride + x] = static_cast<uint8_t>(std::clamp(
                bilinearModel(ref + row * stride + column, stride, X & mask, Y & mask, bits, warp.rounding), 0, 255));
        }
    }
}

void addBlockClampedModel(const int16_t* block, uint8_t* dst, int stride) {
    for (int i = 0; i < 64; ++i) {
        // The coefficients are packed eight to a row while the target has a stride: index 10 is
        // row 1, column 2. The sum is an int, so it can pass 255 before the clamp.
        uint8_t& sample = dst[i / 8 * stride + i % 8];
        sample = static_cast<uint8_t>(std::clamp(sample + block[i], 0, 255));
    }
}

void averageBidirModel(const BidirPrediction& first, const BidirPrediction& second, int mbX, int mbY,
                       PlaneTriple picture, int lumaStride) {
    for (int plane = 0; plane < 3; ++plane) {
        const int size = plane == 0 ? 16 : 8;
        const int stride = plane == 0 ? lumaStride : lumaStride / 2;
        const int firstStride = plane == 0 ? first.lumaStride : first.chromaStride;
        const int secondStride = plane == 0 ? second.lumaStride : second.chromaStride;
        // Only the picture is addressed by macroblock; both predictions begin at their first
        // sample. The chroma stride of the picture is taken to be half the luma stride.
        uint8_t* block = picture[plane] + size * (mbY * stride + mbX);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int sum = first.blocks[plane][y * firstStride + x] + second.blocks[plane][y * secondStride + x];
                // A half is rounded up in every case, since this average has no rounding flag: 10
                // and 11 give 11.
                block[y * stride + x] = static_cast<uint8_t>((sum + 1) >> 1);
            }
        }
    }
}

}  // namespace

KERNEL_FAMILIES(halfSample) {
    halfSampleFamily<8, 8, kCopy>({KERNEL(copyBlock8x8_generic), KERNEL(copyBlock8x8_mmx), KERNEL(copyBlock8x8_sse2)});
    // The last template argument must agree with the r0 or r1 in the kernels' names, because the
    // two roundings differ wherever a mean falls on a half.
    halfSampleFamily<8, 8, kHorizontal, 0>({KERNEL(interpH8x8_r0_generic), KERNEL(interpH8x8_r0_mmx),
                                            KERNEL(interpH8x8_r0_mmxext), KERNEL(interpH8x8_r0_sse2)});
    halfSampleFamily<8, 8, kVertical, 0>({KERNEL(interpV8x8_r0_generic), KERNEL(interpV8x8_r0_mmx),
                                          KERNEL(interpV8x8_r0_mmxext), KERNEL(interpV8x8_r0_sse2)});
    halfSampleFamily<8, 8, kDiagonal, 0>(
        {KERNEL(interpHV8x8_r0_generic), KERNEL(interpHV8x8_r0_mmx), KERNEL(interpHV8x8_r0_sse2)});
    halfSampleFamily<8, 8, kHorizontal, 1>(
        {KERNEL(interpH8x8_r1_generic), KERNEL(interpH8x8_r1_mmx), KERNEL(interpH8x8_r1_sse2)});
    halfSampleFamily<8, 8, kVertical, 1>(
        {KERNEL(interpV8x8_r1_generic), KERNEL(interpV8x8_r1_mmx), KERNEL(interpV8x8_r1_sse2)});
    halfSampleFamily<8, 8, kDiagonal, 1>(
        {KERNEL(interpHV8x8_r1_generic), KERNEL(interpHV8x8_r1_mmx), KERNEL(interpHV8x8_r1_sse2)});
    halfSampleFamily<16, 16, kCopy>({KERNEL(copyBlock16x16_generic), KERNEL(copyBlock16x16_mmx),
                                     KERNEL(copyBlock16x16_mmxext), KERNEL(copyBlock16x16_sse2),
                                     KERNEL(copyMacroblock16x16_sse)});
    halfSampleFamily<16, 16, kHorizontal, 0>({KERNEL(interpH16x16_r0_generic), KERNEL(interpH16x16_r0_mmx),
                                              KERNEL(interpH16x16_r0_mmxext), KERNEL(interpH16x16_r0_sse2)});
    halfSampleFamily<16, 16, kVertical, 0>({KERNEL(interpV16x16_r0_generic), KERNEL(interpV16x16_r0_mmx),
                                            KERNEL(interpV16x16_r0_mmxext), KERNEL(interpV16x16_r0_sse2)});
    halfSampleFamily<16, 16, kDiagonal, 0>({KERNEL(interpHV16x16_r0_generic), KERNEL(interpHV16x16_r0_mmx),
                                            KERNEL(interpHV16x16_r0_mmxext), KERNEL(interpHV16x16_r0_sse2)});
    halfSampleFamily<16, 16, kHorizontal, 1>(
        {KERNEL(interpH16x16_r1_generic), KERNEL(interpH16x16_r1_mmx), KERNEL(interpH16x16_r1_sse2)});
    halfSampleFamily<16, 16, kVertical, 1>(
        {KERNEL(interpV16x16_r1_generic), KERNEL(interpV16x16_r1_mmx), KERNEL(interpV16x16_r1_sse2)});
    halfSampleFamily<16, 16, kDiagonal, 1>(
        {KERNEL(interpHV16x16_r1_generic), KERNEL(interpHV16x16_r1_mmx), KERNEL(interpHV16x16_r1_sse2)});
    halfSampleFamily<8, 4, kCopy>({KERNEL(copyBlock8x4_generic), KERNEL(copyBlock8x4_sse2)});
    halfSampleFamily<8, 4, kHorizontal, 0>({KERNEL(interpH8x4_r0_generic), KERNEL(interpH8x4_r0_sse2)});
    halfSampleFamily<8, 4, kVertical, 0>({KERNEL(interpV8x4_r0_generic), KERNEL(interpV8x4_r0_sse2)});
    halfSampleFamily<8, 4, kDiagonal, 0>({KERNEL(interpHV8x4_r0_generic), KERNEL(interpHV8x4_r0_sse2)});
    halfSampleFamily<8, 4, kHorizontal, 1>({KERNEL(interpH8x4_r1_generic), KERNEL(interpH8x4_r1_sse2)});
    halfSampleFamily<8, 4, kVertical, 1>({KERNEL(interpV8x4_r1_generic), KERNEL(interpV8x4_r1_sse2)});
    halfSampleFamily<8, 4, kDiagonal, 1>({KERNEL(interpHV8x4_r1_generic), KERNEL(interpHV8x4_r1_sse2)});
    halfSampleFamily<16, 8, kCopy>({KERNEL(copyBlock16x8_generic), KERNEL(copyBlock16x8_sse2)});
    halfSampleFamily<16, 8, kHorizontal, 0>({KERNEL(interpH16x8_r0_generic), KERNEL(interpH16x8_r0_sse2)});
    halfSampleFamily<16, 8, kVertical, 0>({KERNEL(interpV16x8_r0_generic), KERNEL(interpV16x8_r0_sse2)});
    halfSampleFamily<16, 8, kDiagonal, 0>({KERNEL(interpHV16x8_r0_generic), KERNEL(interpHV16x8_r0_sse2)});
    halfSampleFamily<16, 8, kHorizontal, 1>({KERNEL(interpH16x8_r1_generic), KERNEL(interpH16x8_r1_sse2)});
    halfSampleFamily<16, 8, kVertical, 1>({KERNEL(interpV16x8_r1_generic), KERNEL(interpV16x8_r1_sse2)});
    halfSampleFamily<16, 8, kDiagonal, 1>({KERNEL(interpHV16x8_r1_generic), KERNEL(interpHV16x8_r1_sse2)});
}

KERNEL_FAMILIES(quarterSample) {
    // Eight outputs of an 8-tap filter need 8 + 7 = 15 samples. They form a single row, so the
    // stride does not matter.
    family(KERNEL(qpelFilterH8_generic), {KERNEL(qpelFilterH8_mmx), KERNEL(qpelFilterH8_sse2)},
           [](auto kernel, Trial& trial) {
               trial.useFixedInputs();
               const uint8_t* src = trial.pixels(15, 1, 0);
               uint8_t* dst = trial.zeros<uint8_t>(8);
               // The rounding is drawn while the closure is built, not when it is called.
               return [=, rounding = trial.every(0, 1)] { kernel(src, rounding, dst); };
           });
    family(KERNEL(qpelFilterV8_generic), {KERNEL(qpelFilterV8_mmx), KERNEL(qpelFilterV8_sse2)},
           [](auto kernel, Trial& trial) {
               trial.useFixedInputs();
               // Eight rows feed the eight taps once, which gives one output for each of the eight
               // columns.
               const uint8_t* src = trial.pixels(8, 8, kQpelPitch);
               uint8_t* dst = trial.zeros<uint8_t>(8);
               return [=, rounding = trial.every(0, 1)] { kernel(src, rounding, kQpelPitch, dst); };
           });
    family(KERNEL(qpelAvg8_r1_generic), {KERNEL(qpelAvg8_r1_mmx)}, quarterSampleRows(8));
    family(KERNEL(qpelAvg8_r0_generic), {KERNEL(qpelAvg8_r0_sse)}, quarterSampleRows(8));
    family(KERNEL(qpelAvg16_r1_generic), {KERNEL(qpelAvg16_r1_mmx), KERNEL(qpelAvg16_r1_sse2)}, quarterSampleRows(16));
    family(KERNEL(qpelAvg16_r0_generic), {KERNEL(qpelAvg16_r0_sse), KERNEL(qpelAvg16_r0_sse2)}, quarterSampleRows(16));

    family(model(quarterSampleStandardModel), {KERNEL(interpolateQpel_generic), KERNEL(interpolateQpel_sse2)},
           quarterSampleBlock(false));
    family(model(quarterSampleOldModel), {KERNEL(interpolateQpelOld)}, quarterSampleBlock(true));
}

KERNEL_FAMILIES(globalMotion) {
    // The template argument and the size of the set-up must match: the model uses its luma
    // arithmetic for 16 only, and warpedBlock selects the parameters by the same size.
    family(model(gmcWarpModel<16>),
           {KERNEL(gmcWarpLuma16x16_generic), KERNEL(gmcWarpLuma16x16_mmx), KERNEL(gmcWarpLuma16x16_mmxext),
            KERNEL(gmcWarpLuma16x16_sse2)},
           warpedBlock(16));
    family(model(gmcWarpModel<8>),
           {KERNEL(gmcWarpChroma8x8_generic), KERNEL(gmcWarpChroma8x8_mmx), KERNEL(gmcWarpChroma8x8_mmxext),
            KERNEL(gmcWarpChroma8x8_sse2)},
           warpedBlock(8));
    family(model(gmcTranslateModel),
           {KERNEL(gmcTranslateBlock_generic), KERNEL(gmcTranslateBlock_mmx), KERNEL(gmcTranslateBlock_mmxext),
            KERNEL(gmcTranslateBlock_sse2)},
           [](auto kernel, Trial& trial) {
               trial.useFixedInputs();
               // An 8x8 block needs one more column and row for the bilinear neighbours.
               const uint8_t* src = trial.pixels(9, 9, kSourceStride);
               uint8_t* dst = trial.pixels(8, 8, kTargetStride);
               const int rounding = trial.every(0, 1);
               // Together with the rounding these are 2 * 16 * 16 = 512 combinations, more than
               // the 400 trials that kernel_test.cpp starts from; its probe of the fixed cases
               // lengthens the run accordingly.
               const int fx = trial.every(0, 15);
               const int fy = trial.every(0, 15);
               return [=] { kernel(src, dst, kSourceStride, kTargetStride, fx, fy, rounding); };
           });
}

KERNEL_FAMILIES(reconstruction) {
    family(KERNEL(clearBlock_generic), {KERNEL(clearBlock_mmx), KERNEL(clearBlock_sse2)},
           [](auto kernel, Trial& trial) {
               // No value is 0 to begin with, so a coefficient that a kernel fails to clear shows
               // up in the comparison.
               int16_t* block = trial.values<int16_t>(64, 1, INT16_MAX);
               return [=] { kernel(block); };
           });
    family(model(addBlockClampedModel),
           {KERNEL(addBlockClamped_generic), KERNEL(addBlockClamped_mmx), KERNEL(addBlockClamped_sse2)},
           [](auto kernel, Trial& trial) {
               // The smaller range, -256 to 255, leaves many sums unclamped; the full one drives
               // most of them to 0 or 255.
               const int limit = trial.oneOf({255, INT16_MAX});
               const int16_t* block = trial.values<int16_t>(64, -limit - 1, limit);
               uint8_t* dst = trial.pixels(8, 8, kTargetStride);
               return [=] { kernel(block, dst, kTargetStride); };
           });
    family(model(averageBidirModel),
           {KERNEL(averageBidirMacroblock_generic), KERNEL(averageBidirMacroblock_mmxext),
            KERNEL(averageBidirMacroblock_sse2)},
           [](auto kernel, Trial& trial) {
               const auto planes = [&](int size, int lumaStride, int chromaStride) {
                   return std::array{trial.pixels(size, size, lumaStride),
                                     trial.pixels(size / 2, size / 2, chromaStride),
                                     trial.pixels(size / 2, size / 2, chromaStride)};
               };
               // A prediction lies in a buffer of its own, or in place in a reference with the picture's strides.
               const auto prediction = [&] {
                   // In a buffer of its own a prediction has a stride of 16 for luma and chroma
                   // alike, so a kernel cannot derive the chroma stride by halving. Each
                   // prediction draws its layout separately, which also mixes the two.
                   const bool inPlace = trial.oneOf({false, true});
                   const int lumaStride = inPlace ? 80 : 16;
                   const int chromaStride = inPlace ? 40 : 16;
                   const auto blocks = planes(16, lumaStride, chromaStride);
                   return BidirPrediction{{blocks[0], blocks[1], blocks[2]}, lumaStride, chromaStride};
               };
               const BidirPrediction first = prediction();
               const BidirPrediction second = prediction();
               // The picture holds 2x2 macroblocks, so mbX and mbY of 0 or 1 stay inside it, and
               // writes beyond the chosen macroblock can land on samples that are compared.
               const auto picture = planes(32, 64, 32);
               const int mbX = trial.random.between(0, 1);
               const int mbY = trial.random.between(0, 1);
               // The array of plane pointers is copied into the closure, so data() remains valid
               // at the call.
               return [=] { kernel(first, second, mbX, mbY, picture.data(), 64); };
           });
}

}  // namespace qumo::test
