/*
 * Copies a macroblock into the destination and smooths its block edges there, in place. Each
 * segment of an edge is measured first: a rough one goes to `defaultFilter`, which changes at most
 * the two samples at the edge, a flat one of small range to `dcSmooth`, which rewrites four on
 * either side. Line and Segment hide the direction, so both kinds of edge share these filters. The
 * left and upper macroblocks must come first, as copying them later would overwrite samples
 * filtered from here.
 */
#include "postproc/deblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qumo::postproc {
namespace {

constexpr int kStepRows = 4;  // also the lines of a vertical segment, and of a group of a horizontal one
constexpr int kHorzSegmentLines = 8;

// Ten samples across an edge, which lies between samples 4 and 5.
struct Line {
    uint8_t* afterEdge;
    int step;

    // Index 5 is `afterEdge` itself, so 0 to 4 lie before the edge. `step` is 1 across a vertical
    // edge and the stride across a horizontal one.
    uint8_t& operator[](int index) const { return afterEdge[(index - 5) * step]; }
    int difference(int index) const { return std::abs((*this)[index] - (*this)[index + 1]); }
};

// Lines side by side along an edge.
struct Segment {
    Line first;
    int lineStep;
    int lineCount;

    Line operator[](int index) const { return {first.afterEdge + index * lineStep, first.step}; }
};

// The step across the edge is what the filter is there to remove, so it does not count.
int roughness(const Segment& segment) {
    int sum = 0;
    for (int i = 0; i < segment.lineCount; ++i) {
        // Differences 0 and 8 are left out too: samples 0 and 9 serve only as pads in `dcSmooth`.
        for (const int index : {1, 2, 3, 5, 6, 7}) sum += segment[i].difference(index);
    }
    return sum;
}

int range(const Line& s) {
    uint8_t low = s[1];
    uint8_t high = s[1];
    for (int n = 2; n <= 8; ++n) {
        low = std::min(low, s[n]);
        high = std::max(high, s[n]);
    }
    return high - low;
}

void dcSmooth(const Line& s, int qp) {
    constexpr int kReach = 4;
    // A copy, as the loop below overwrites samples that later taps still need unfiltered.
    int extended[8 + 2 * kReach];
    // An outer sample that differs by `qp` or more is taken for real detail, and the line's own
    // end sample is repeated instead.
    std::fill_n(extended, kReach, s.difference(0) < qp ? s[0] : s[1]);
    for (int n = 1; n <= 8; ++n) extended[kReach + n - 1] = s[n];
    std::fill_n(extended + kReach + 8, kReach, s.difference(8) < qp ? s[9] : s[8]);

    for (int n = 1; n <= 8; ++n) {
        const int* u = extended + kReach + n - 1;
        // The taps add up to 16, so a line of equal samples stays as it is.
        s[n] = (u[-4] + u[-3] + 2 * (u[-2] + u[-1]) + 4 * u[0] + 2 * (u[1] + u[2]) + u[3] + u[4] + 8) >> 4;
    }
}

// In eighths of a sample.
int activity(const Line& s) { return 3 * s.difference(3) + 2 * s.difference(4) + 3 * s.difference(5); }

// Both old values are read first, as each result needs the other. With samples 3 to 6 at 10, 10,
// 20, 20, the strong filter gives 13 and 18.
void defaultFilter(const Line& s, int meanActivity, int qp) {
    const int s4 = s[4];
    const int s5 = s[5];
    if (meanActivity <= strongFilterThresholdByQp[qp]) {
        s[4] = (3 * s[3] + 9 * s4 + 4 * s5 + 8) >> 4;
        s[5] = (4 * s4 + 9 * s5 + 3 * s[6] + 8) >> 4;
    } else if (meanActivity <= weakFilterThresholdByQp[qp]) {
        s[4] = (2 * s[3] + 11 * s4 + 3 * s5 + 8) >> 4;
        s[5] = (3 * s4 + 11 * s5 + 2 * s[6] + 8) >> 4;
    }
}

// Four rows of the edge left of `edge`.
void deblockVertEdge(uint8_t* edge, int stride, int qp) {
    const Segment rows{{edge, 1}, stride, kStepRows};
    if (roughness(rows) > flatnessThresholdByQp[qp]) {
        // Each row chooses its own strength. Differences of 2, 4 and 1 give 17 eighths, rounded to
        // 2.
        for (int i = 0; i < rows.lineCount; ++i) defaultFilter(rows[i], (activity(rows[i]) + 4) >> 3, qp);
    } else if (range(rows[0]) < 2 * qp) {
        for (int i = 0; i < rows.lineCount; ++i) dcSmooth(rows[i], qp);
    }
}

// Eight columns of the edge above `edge`.
void deblockHorzEdge(uint8_t* edge, int stride, int qp) {
    const Segment columns{{edge, stride}, 1, kHorzSegmentLines};
    // Twice the lines of a vertical segment, so twice the threshold.
    if (roughness(columns) > 2 * flatnessThresholdByQp[qp]) {
        for (int group = 0; group < columns.lineCount; group += kStepRows) {
            int sum = 0;
            for (int i = group; i < group + kStepRows; ++i) sum += activity(columns[i]);
            // Four lines in eighths make 32, hence the shift by 5; the four columns share one
            // strength.
            for (int i = group; i < group + kStepRows; ++i) defaultFilter(columns[i], (sum + 16) >> 5, qp);
        }
        return;
    }
    for (int i = 0; i < columns.lineCount; ++i) {
        // One column of too wide a range leaves all eight unfiltered, so this must be settled
        // before any is smoothed.
        if (range(columns[i]) > 2 * qp) return;
    }
    for (int i = 0; i < columns.lineCount; ++i) dcSmooth(columns[i], qp);
}

void copyRows(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int byteCount) {
    for (int row = 0; row < kStepRows; ++row) std::memcpy(dst + row * dstStride, src + row * srcStride, byteCount);
}

// A horizontal edge sees the four rows below it with their vertical edges filtered, and the fifth without.
void deblockLuma(const DeblockJob& job, int mbX, int mbY, const EdgeQuantisers& qp) {
    const int stride = job.dstStride;
    for (int y = 16 * mbY; y < 16 * (mbY + 1); y += kStepRows) {
        uint8_t* dst = job.dst[kPlaneY] + y * stride + 16 * mbX;
        copyRows(job.src[kPlaneY] + y * job.srcStride + 16 * mbX, job.srcStride, dst, stride, 16);

        // The edge lies four rows back because its filter reads down to the first row just copied.
        // In a macroblock this picks its top edge at the second step and its middle one at the
        // fourth.
        const int edgeY = y - kStepRows;
        if ((job.flags & kLumaHorizontalEdges) && edgeY > 0 && edgeY % 8 == 0) {
            const int edgeQp = edgeY % 16 == 0 ? qp.top : qp.inner;
            deblockHorzEdge(dst - kStepRows * stride, stride, edgeQp);
            deblockHorzEdge(dst - kStepRows * stride + 8, stride, edgeQp);
        }
        if (job.flags & kLumaVerticalEdges) {
            if (mbX > 0) deblockVertEdge(dst, stride, qp.left);
            deblockVertEdge(dst + 8, stride, qp.inner);
        }
    }
}

void deblockChroma(const DeblockJob& job, Plane plane, int mbX, int mbY, const EdgeQuantisers& qp) {
    const int srcStride = job.srcStride / 2;
    const int stride = job.dstStride / 2;
    const uint8_t* src = job.src[plane] + 8 * (mbY * srcStride + mbX);
    uint8_t* dst = job.dst[plane] + 8 * (mbY * stride + mbX);
    for (int y = 0; y < 8; y += kStepRows) {
        copyRows(src + y * srcStride, srcStride, dst + y * stride, stride, 8);
        if ((job.flags & kChromaVerticalEdges) && mbX > 0) deblockVertEdge(dst + y * stride, stride, qp.left);
    }
    // Chroma has one 8x8 block per macroblock, so no inner edges. Unlike in luma, all the rows
    // below this edge have their vertical edge filtered by now.
    if ((job.flags & kChromaHorizontalEdges) && mbY > 0) deblockHorzEdge(dst, stride, qp.top);
}

}  // namespace

void deblockMacroblock_generic(const DeblockJob& job, int mbX, int mbY) {
    const EdgeQuantisers qp = edgeQuantisers(job, mbX, mbY);
    deblockLuma(job, mbX, mbY, qp);
    deblockChroma(job, kPlaneU, mbX, mbY, qp);
    deblockChroma(job, kPlaneV, mbX, mbY, qp);
}

}  // namespace qumo::postproc
