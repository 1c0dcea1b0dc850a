/*
 * Interpolates one luma block at quarter-sample positions, stage by stage through buffers on the
 * stack. The block, with the row and column after it, is first copied with mirrored margins, so
 * that the eight-tap filters need no edge cases. The horizontal stage runs next and the vertical
 * one works on its 8-bit results, so swapping them could change the rounding. interpolateQpelOld
 * instead averages two or four of the whole, horizontal, vertical and diagonal samples.
 */
#include "mpeg4/motion/qpel_block.h"

#include <cstring>

#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/qpel_kernels.h"

namespace qumo::mpeg4 {
namespace {

// An eight-tap filter needs seven more rows than it yields: 8 rows out take 15 rows in.
constexpr int kExtraRows = kQpelTaps - 1;

// A stage's result. Those that a vertical filter may follow have all rows of the mirrored block, the others only
// the block's own.
template <int Pitch>
struct Stage {
    // Where the block itself begins, in a stage with all rows.
    SampleRows inner(int column, int row) const { return {samples + (kQpelMirror + row) * Pitch + column, Pitch}; }
    SampleRows from(int column) const { return {samples + column, Pitch}; }

    // Sized for the tallest block: 16 + 7 = 23 rows.
    uint8_t samples[(kMacroblockSize + kExtraRows) * Pitch];
};
using Mirrored = Stage<kQpelMirrorPitch>;
using Filtered = Stage<kQpelPitch>;

// Without a fraction in a direction, the sample after the block has no weight. It may lie beyond the reference's
// border, so the block's last one stands in for it.
void qpelMirrorBlock(const uint8_t* src, int srcStride, const QpelBlock& block, Mirrored& mirrored) {
    // Row 0 is the block's first; rows -3 to -1 and height + 1 to height + 3 are margin.
    const auto rowAt = [&](int y) { return mirrored.samples + (kQpelMirror + y) * kQpelMirrorPitch; };
    // Includes row `height`, because the last half sample lies between the block's last row and
    // the one after it.
    for (int y = 0; y <= block.height; ++y) {
        const uint8_t* source = src + (y == block.height && block.fy == 0 ? y - 1 : y) * srcStride;
        uint8_t* row = rowAt(y) + kQpelMirror;
        for (int x = 0; x < block.width; x += kBlockSize) std::memcpy(row + x, source + x, kBlockSize);
        row[block.width] = source[block.fx == 0 ? block.width - 1 : block.width];
        // The edge sample itself is repeated. At width 8, columns -1, -2, -3 take 0, 1, 2, and
        // columns 9, 10, 11 take 8, 7, 6.
        for (int i = 0; i < kQpelMirror; ++i) {
            row[-1 - i] = row[i];
            row[block.width + 1 + i] = row[block.width - i];
        }
    }
    // Copies full rows, side margins included, so these must be filled by now; that also gives the
    // corners.
    for (int i = 0; i < kQpelMirror; ++i) {
        std::memcpy(rowAt(-1 - i), rowAt(i), kQpelMirrorPitch);
        std::memcpy(rowAt(block.height + 1 + i), rowAt(block.height - i), kQpelMirrorPitch);
    }
}

// Covers the margin rows too, since a column filter may follow. Reading starts three samples left
// of the block, which puts output x between block samples x and x + 1.
void qpelFilterRows(const DecoderDspTable& dsp, const Mirrored& src, Filtered& dst, const QpelBlock& block) {
    for (int y = 0; y < block.height + kExtraRows; ++y) {
        for (int x = 0; x < block.width; x += kBlockSize) {
            dsp.qpelFilterH8(src.samples + y * kQpelMirrorPitch + x, block.rounding, dst.samples + y * kQpelPitch + x);
        }
    }
}

// `src` must start three rows above the block; output row y then lies between block rows y and y +
// 1.
void qpelFilterColumns(const DecoderDspTable& dsp, SampleRows src, Filtered& dst, const QpelBlock& block) {
    for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; x += kBlockSize) {
            dsp.qpelFilterV8(src.first + y * src.stride + x, block.rounding, src.stride,
                             dst.samples + y * kQpelPitch + x);
        }
    }
}

// Filters the whole-sample columns of the block, or those one to the right.
void qpelFilterIntegerColumns(const DecoderDspTable& dsp, const Mirrored& src, int column, Filtered& dst,
                              const QpelBlock& block) {
    qpelFilterColumns(dsp, src.from(kQpelMirror + column), dst, block);
}

// The horizontal quarter samples, between the half samples and the nearer whole ones.
void qpelAverage(const DecoderDspTable& dsp, const Mirrored& whole, const Filtered& half, Filtered& dst,
                 const QpelBlock& block) {
    // The kernels skip the three margin columns themselves and cover height + 7 rows. Adding fx /
    // 2 picks the nearer whole sample: the left one for fx 1, the right one for fx 3.
    QpelAverage* const narrow = block.rounding == 0 ? dsp.qpelAvg8_r0 : dsp.qpelAvg8_r1;
    QpelAverage* const wide = block.rounding == 0 ? dsp.qpelAvg16_r0 : dsp.qpelAvg16_r1;
    (block.width == kBlockSize ? narrow : wide)(whole.samples + block.fx / 2, half.samples, dst.samples, block.height);
}

void writeCopy(SampleRows src, uint8_t* dst, int dstStride, const QpelBlock& block) {
    for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; x += kBlockSize)
            std::memcpy(dst + y * dstStride + x, src.first + y * src.stride + x, kBlockSize);
    }
}

void writeAverage(SampleRows a, SampleRows b, uint8_t* dst, int dstStride, const QpelBlock& block) {
    (block.width == kBlockSize ? halfpelAvg2Tap8 : halfpelAvg2Tap16)(a, b, dst, dstStride, block.rounding,
                                                                     block.height);
}

// `rows` has all rows of the mirrored block, at the horizontal position wanted.
void interpolateVertically(const DecoderDspTable& dsp, SampleRows rows, uint8_t* dst, int dstStride,
                           const QpelBlock& block) {
    const auto ownRowsFrom = [=](int row) {
        return SampleRows{rows.first + (kQpelMirror + row) * rows.stride, rows.stride};
    };
    if (block.fy == 0) return writeCopy(ownRowsFrom(0), dst, dstStride, block);

    Filtered half;
    qpelFilterColumns(dsp, rows, half, block);
    if (block.fy == 2) return writeCopy(half.from(0), dst, dstStride, block);
    // fy 1 averages with the row above the half sample (1 / 2 = 0), fy 3 with the row below it (3
    // / 2 = 1).
    writeAverage(ownRowsFrom(block.fy / 2), half.from(0), dst, dstStride, block);
}

}  // namespace

void interpolateQpel_generic(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, const QpelBlock& block) {
    const DecoderDspTable& dsp = initDspTables();
    Mirrored whole;
    qpelMirrorBlock(src, srcStride, block, whole);
    // Whole samples begin after the three margin columns; filtered ones begin at column 0.
    if (block.fx == 0) return interpolateVertically(dsp, whole.from(kQpelMirror), dst, dstStride, block);

    Filtered half;
    qpelFilterRows(dsp, whole, half, block);
    if (block.fx == 2) return interpolateVertically(dsp, half.from(0), dst, dstStride, block);

    Filtered quarter;
    qpelAverage(dsp, whole, half, quarter, block);
    interpolateVertically(dsp, quarter.from(0), dst, dstStride, block);
}

void interpolateQpelOld(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, const QpelBlock& block) {
    const DecoderDspTable& dsp = initDspTables();
    // The nearest whole sample: fx 3 with fy 1 gives column 1, row 0.
    const int column = block.fx / 2;
    const int row = block.fy / 2;
    Mirrored whole;
    Filtered horizontal, vertical, diagonal;
    qpelMirrorBlock(src, srcStride, block, whole);
    qpelFilterRows(dsp, whole, horizontal, block);
    qpelFilterIntegerColumns(dsp, whole, column, vertical, block);
    // The centre between four whole samples. It needs the margin rows of `horizontal`, so the row
    // filter must have run.
    qpelFilterColumns(dsp, horizontal.from(0), diagonal, block);

    // At fy 2 the position is level with the vertical and diagonal half samples, so only these two
    // count; otherwise the nearest whole and horizontal samples join them.
    if (block.fy == 2) return writeAverage(vertical.from(0), diagonal.from(0), dst, dstStride, block);
    (block.width == kBlockSize ? halfpelAvg4Tap8 : halfpelAvg4Tap16)(
        whole.inner(kQpelMirror + column, row), horizontal.inner(0, row), vertical.from(0), diagonal.from(0), dst,
        dstStride, block.rounding, block.height);
}

}  // namespace qumo::mpeg4
