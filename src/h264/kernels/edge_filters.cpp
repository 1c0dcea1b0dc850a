/*
 * Smooths the lines across a macroblock edge, in portable code. Each exported function picks a
 * direction and a line filter, and `filterEdge` calls that filter once per line with two `Side`
 * views that face away from the edge. One line filter thus serves both directions, and the same
 * formulas serve both sides. The filters write in place, so they take what they still need from
 * the old samples before overwriting them.
 */
#include "h264/kernels/edge_filters.h"

#include <algorithm>
#include <cstdlib>

#include "framework/saturate.h"

namespace qumo::h264 {
namespace {

// The samples of a line on one side of the edge, from the edge outward.
class Side {
public:
    // The step is negative for the side before the edge: with a vertical edge at column 16, p[0]
    // is column 15 and p[1] column 14, while q[0] is column 16.
    Side(uint8_t* first, int step) : first_(first), step_(step) {}

    int operator[](int index) const { return first_[index * step_]; }
    // Const because it changes the picture and not the view; a copied `Side` writes to the same
    // samples.
    void set(int index, int value) const { first_[index * step_] = saturateU8(value); }

private:
    uint8_t* first_;
    int step_;
};

// The comparisons are strict, so an alpha or beta of 0 turns filtering off.
bool isBlockEdge(Side p, Side q, const EdgeLimits& limits) {
    return std::abs(p[0] - q[0]) < limits.alpha && std::abs(p[1] - p[0]) < limits.beta &&
           std::abs(q[1] - q[0]) < limits.beta;
}

bool isSmooth(Side side, const EdgeLimits& limits) { return std::abs(side[2] - side[0]) < limits.beta; }

// With 60 on the p side and 68 on the q side, this is (32 - 8 + 4) >> 3 = 3. A tc of 2 then limits
// it, giving 62 and 66.
int stepCorrection(Side p, Side q) { return (4 * (q[0] - p[0]) + p[1] - q[1] + 4) >> 3; }

void correctFirstSamples(Side p, Side q, int correction, int tc) {
    const int delta = std::clamp(correction, -tc, tc);
    p.set(0, p[0] + delta);
    q.set(0, q[0] - delta);
}

void filterLumaLine(Side p, Side q, const EdgeLimits& limits, int tc0) {
    if (tc0 == kUnfiltered || !isBlockEdge(p, q, limits)) return;
    // Computed before the loop, which overwrites the second samples that go into it.
    const int correction = stepCorrection(p, q);
    const int middle = (p[0] + q[0] + 1) >> 1;
    int tc = tc0;
    for (const Side side : {p, q}) {
        if (!isSmooth(side, limits)) continue;
        side.set(1, side[1] + std::clamp((side[2] + middle - 2 * side[1]) >> 1, -tc0, tc0));
        // Each smooth side widens the limit for the first samples by one, even where a tc0 of 0
        // keeps its second sample fixed. The second samples stay limited by tc0 itself.
        ++tc;
    }
    correctFirstSamples(p, q, correction, tc);
}

void filterChromaLine(Side p, Side q, const EdgeLimits& limits, int tc0) {
    if (tc0 != kUnfiltered && isBlockEdge(p, q, limits)) correctFirstSamples(p, q, stepCorrection(p, q), tc0 + 1);
}

// `y0` and `y1` are the other side's samples before filtering.
void filterSideStrongly(Side x, int y0, int y1, bool deep) {
    if (!deep) return x.set(0, (2 * x[1] + x[0] + y1 + 2) >> 2);
    // Holds the old x[0] and x[1], which the next lines overwrite. x[2] is written last for the
    // same reason.
    const int inner = x[1] + x[0] + y0;
    x.set(0, (x[2] + 2 * inner + y1 + 4) >> 3);
    x.set(1, (x[2] + inner + 2) >> 2);
    x.set(2, (2 * x[3] + 3 * x[2] + inner + 4) >> 3);
}

template <bool Luma>
void filterLineStrongly(Side p, Side q, const EdgeLimits& limits, int /*tc0*/) {
    if (!isBlockEdge(p, q, limits)) return;
    // An alpha of 40 asks for a step below 12. Chroma never takes the deep filter.
    const bool smallStep = Luma && std::abs(p[0] - q[0]) < (limits.alpha >> 2) + 2;
    // Kept because filtering p overwrites them before q needs them.
    const int p0 = p[0];
    const int p1 = p[1];
    filterSideStrongly(p, q[0], q[1], smallStep && isSmooth(p, limits));
    filterSideStrongly(q, p0, p1, smallStep && isSmooth(q, limits));
}

template <int Lines, auto FilterLine>
void filterEdge(Direction direction, uint8_t* edge, int stride, const EdgeLimits limits) {
    const int across = stepAcross(direction, stride);
    for (int line = 0; line < Lines; ++line) {
        uint8_t* first = edge + line * stepAlong(direction, stride);
        FilterLine(Side(first - across, -across), Side(first, across), limits, limits.tc0[4 * line / Lines]);
    }
}

template <auto FilterLine>
void filterChromaEdge(Direction direction, uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    for (uint8_t* edge : {cb, cr}) filterEdge<8, FilterLine>(direction, edge, stride, limits);
}

}  // namespace

void avcLumaEdgeV_generic(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterEdge<16, filterLumaLine>(kVerticalEdge, edge, stride, limits);
}

void avcLumaEdgeH_generic(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterEdge<16, filterLumaLine>(kHorizontalEdge, edge, stride, limits);
}

void avcStrongLumaEdgeV_generic(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterEdge<16, filterLineStrongly<true>>(kVerticalEdge, edge, stride, limits);
}

void avcStrongLumaEdgeH_generic(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterEdge<16, filterLineStrongly<true>>(kHorizontalEdge, edge, stride, limits);
}

void avcChromaEdgeV_generic(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterChromaEdge<filterChromaLine>(kVerticalEdge, cb, cr, stride, limits);
}

void avcChromaEdgeH_generic(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterChromaEdge<filterChromaLine>(kHorizontalEdge, cb, cr, stride, limits);
}

void avcStrongChromaEdgeV_generic(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    // Without the deep filter only the first sample on each side changes, and the second is merely
    // read.
    filterChromaEdge<filterLineStrongly<false>>(kVerticalEdge, cb, cr, stride, limits);
}

void avcStrongChromaEdgeH_generic(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterChromaEdge<filterLineStrongly<false>>(kHorizontalEdge, cb, cr, stride, limits);
}

}  // namespace qumo::h264
