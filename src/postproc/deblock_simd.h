// The deblocking of a macroblock, for every vector type.
//
// It gives the samples of deblock.cpp in another order: the whole copy, then the vertical edges, then the horizontal
// ones. That holds because a horizontal luma edge takes its last row, the only one that it must see before the
// vertical edges are filtered, from the source.
#pragma once

#include <cstddef>

#include "postproc/deblock_edge_simd.h"

namespace qumo::postproc {
namespace {

// An edge of sixteen lines is two runs of eight, which need not be neighbours: they may be in U and V. A 64-bit
// vector holds one run and a 128-bit vector both.
template <class Vec>
Vec loadRuns(const uint8_t* first, const uint8_t* second) {
    if constexpr (Vec::kBytes == 16) {
        return zipLow64(Vec::load(first, 8), Vec::load(second, 8));
    } else {
        return Vec::load(first);
    }
}

template <class Vec>
void storeRuns(Vec runs, uint8_t* first, uint8_t* second) {
    runs.store(first, 8);
    if constexpr (Vec::kBytes == 16) zipHigh64(runs, runs).store(second, 8);
}

// The edge above the rows at `first` and `second`. With Adjacent, the second run follows the first in memory.
template <class Vec, bool Adjacent>
struct HorizontalEdge {
    uint8_t* first;
    uint8_t* second;
    ptrdiff_t stride;
    const uint8_t* lastRow;  // stands in for sample 9 of an adjacent edge

    Vec row(int n) const {
        const ptrdiff_t offset = (n - 5) * stride;
        return Adjacent ? Vec::load(first + offset) : loadRuns<Vec>(first + offset, second + offset);
    }
    void storeRow(const EdgeLines<Vec>& lines, int n) const {
        const ptrdiff_t offset = (n - 5) * stride;
        if (Adjacent) return lines.s[n].store(first + offset);
        storeRuns(lines.s[n], first + offset, second + offset);
    }

    void load(EdgeLines<Vec>& lines) const {
        for (int n = 1; n <= 8; ++n) lines.s[n] = row(n);
    }
    void loadEnds(EdgeLines<Vec>& lines) const {
        lines.s[0] = row(0);
        lines.s[9] = Adjacent ? Vec::load(lastRow) : row(9);
    }
    void store(const EdgeLines<Vec>& lines) const {
        for (int n = 1; n <= 8; ++n) storeRow(lines, n);
    }
    void storeMiddle(const EdgeLines<Vec>& lines) const {
        storeRow(lines, 4);
        storeRow(lines, 5);
    }
};

// Interleaves the bytes of v[i] and v[i + 4] into v[2i] and v[2i + 1]. Seen as one array of bytes, that rotates the
// bits of every index by one place, so repeating it transposes.
template <int Times, class Vec>
[[gnu::always_inline]] inline void shuffleBytes(Vec* v) {
    const Vec old[8] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    for (int i = 0; i < 4; ++i) {
        v[2 * i] = zipLow8(old[i], old[i + 4]);
        v[2 * i + 1] = zipHigh8(old[i], old[i + 4]);
    }
    if constexpr (Times > 1) shuffleBytes<Times - 1>(v);
}

// The edge left of the columns at `first` and `second`.
template <class Vec>
struct VerticalEdge {
    uint8_t* first;
    uint8_t* second;
    ptrdiff_t stride;

    // Sample n of a line.
    uint8_t* at(int line, int n) const { return (line < 8 ? first : second) + (line & 7) * stride + (n - 5); }

    void load(EdgeLines<Vec>& lines) const {
        for (int i = 0; i < 8; ++i) {
            lines.s[1 + i] = Vec::load(at(i, 1), 8);
            if constexpr (Vec::kBytes == 16) lines.s[1 + i] = zipLow8(lines.s[1 + i], Vec::load(at(i + 8, 1), 8));
        }
        shuffleBytes<3>(lines.s + 1);
    }

    // Sample n of every line, as the last of four bytes.
    Vec column(int n) const {
        constexpr int kLinesPerVector = Vec::kBytes / 4;
        Vec lanes[4];
        for (int i = 0; i < 4; ++i) {
            const auto four = [&](int line) { return Vec::load(at(i * kLinesPerVector + line, n - 3), 4); };
            Vec fours = zipLow32(four(0), four(1));
            if constexpr (Vec::kBytes == 16) fours = zipLow64(fours, zipLow32(four(2), four(3)));
            lanes[i] = shiftRightU32(fours, 24);
        }
        return packU8(packS16(lanes[0], lanes[1]), packS16(lanes[2], lanes[3]));
    }
    void loadEnds(EdgeLines<Vec>& lines) const {
        lines.s[0] = column(0);
        lines.s[9] = column(9);
    }

    void store(EdgeLines<Vec> lines) const {
        shuffleBytes<3>(lines.s + 1);
        constexpr int kLinesPerVector = Vec::kBytes / 8;
        for (int i = 0; i < 8; ++i) {
            storeRuns(lines.s[1 + i], at(i * kLinesPerVector, 1), at(i * kLinesPerVector + 1, 1));
        }
    }
    void storeMiddle(const EdgeLines<Vec>& lines) const { store(lines); }
};

// Calls `filter` once for each vector's worth of the two runs.
template <class Vec, class Filter>
[[gnu::always_inline]] inline void forRuns(uint8_t* first, uint8_t* second, Filter filter) {
    filter(first, second);
    if constexpr (Vec::kBytes == 8) filter(second, second);
}

template <class Vec>
void deblockVertEdge(uint8_t* first, uint8_t* second, int stride, int qp) {
    forRuns<Vec>(first, second, [&](uint8_t* a, uint8_t* b) {
        filterEdge<VerticalRules<Vec>, Vec>(VerticalEdge<Vec>{a, b, stride}, qp);
    });
}

template <class Vec>
void deblockLumaHorzEdge(uint8_t* edge, int stride, const uint8_t* lastRow, int qp) {
    for (int x = 0; x < 16; x += Vec::kBytes) {
        filterEdge<HorizontalRules<Vec>, Vec>(HorizontalEdge<Vec, true>{edge + x, nullptr, stride, lastRow + x}, qp);
    }
}

template <class Vec, int Size>
void copyBlock(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride) {
    constexpr int kStep = Size < Vec::kBytes ? Size : Vec::kBytes;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; x += kStep) {
            Vec::load(src + y * srcStride + x, kStep).store(dst + y * dstStride + x, kStep);
        }
    }
}

template <class Vec>
void deblockMacroblock(const DeblockJob& job, int mbX, int mbY) {
    const EdgeQuantisers qp = edgeQuantisers(job, mbX, mbY);
    const FilterFlags flags = job.flags;
    const int srcStride = job.srcStride;
    const int stride = job.dstStride;
    const uint8_t* src = job.src[kPlaneY] + 16 * (mbY * srcStride + mbX);
    const int srcChroma = 8 * (mbY * (srcStride / 2) + mbX);
    const int dstChroma = 8 * (mbY * (stride / 2) + mbX);
    uint8_t* y = job.dst[kPlaneY] + 16 * (mbY * stride + mbX);
    uint8_t* u = job.dst[kPlaneU] + dstChroma;
    uint8_t* v = job.dst[kPlaneV] + dstChroma;

    copyBlock<Vec, 16>(src, srcStride, y, stride);
    copyBlock<Vec, 8>(job.src[kPlaneU] + srcChroma, srcStride / 2, u, stride / 2);
    copyBlock<Vec, 8>(job.src[kPlaneV] + srcChroma, srcStride / 2, v, stride / 2);

    if ((flags & kLumaVerticalEdges) && mbX > 0) deblockVertEdge<Vec>(y, y + 8 * stride, stride, qp.left);
    if (flags & kLumaVerticalEdges) deblockVertEdge<Vec>(y + 8, y + 8 * stride + 8, stride, qp.inner);
    if ((flags & kChromaVerticalEdges) && mbX > 0) deblockVertEdge<Vec>(u, v, stride / 2, qp.left);
    if (flags & kLumaHorizontalEdges) {
        if (mbY > 0) deblockLumaHorzEdge<Vec>(y, stride, src + 4 * srcStride, qp.top);
        deblockLumaHorzEdge<Vec>(y + 8 * stride, stride, src + 12 * srcStride, qp.inner);
    }
    if ((flags & kChromaHorizontalEdges) && mbY > 0) {
        forRuns<Vec>(u, v, [&](uint8_t* a, uint8_t* b) {
            filterEdge<HorizontalRules<Vec>, Vec>(HorizontalEdge<Vec, false>{a, b, stride / 2, nullptr}, qp.top);
        });
    }
    Vec::leave();
}

}  // namespace
}  // namespace qumo::postproc
