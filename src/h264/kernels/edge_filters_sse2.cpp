// Each of the sixteen byte lanes is one line across the edge; for chroma, eight lines of Cb and then eight of Cr.

#include <cstddef>

#include "framework/simd/sse2.h"
#include "h264/kernels/edge_filters.h"

namespace qumo::h264 {
namespace {

using namespace simd;

// The samples on one side of the edge, from the edge outward.
struct Side {
    // x0 touches the edge and x3 lies furthest from it. The chroma filters read x0 and x1 alone,
    // so x2 and x3 are zero there.
    Sse2 x0, x1, x2, x3;
};

// p is the side to the left of the edge or above it, and q begins with the sample that the edge
// pointer addresses.
struct Lines {
    Side p, q;
};

// ---- The filters. Those for luma are false when no line is to be filtered. ----

// Zero in the lanes where the samples differ by `limit` or more, and only there.
Sse2 marginBelow(Sse2 a, Sse2 b, Sse2 limit) { return subSatU8(limit, absDiffU8(a, b)); }

Sse2 whereZero(Sse2 a) { return equal8(a, Sse2::zero()); }

bool allSet(Sse2 mask) { return topBits8(mask) == 0xFFFF; }

// All ones in the lanes that are no block edge.
Sse2 lanesToLeave(const Lines& lines, const EdgeLimits& limits) {
    const auto& [p, q] = lines;
    // The larger inner difference decides, so a margin remains where both are below beta: with
    // beta 5, differences of 3 and 4 leave 1, while 3 and 5 leave 0.
    const Sse2 sides = subSatU8(Sse2::splat8(limits.beta), maxU8(absDiffU8(p.x1, p.x0), absDiffU8(q.x1, q.x0)));
    // The minimum is zero as soon as one margin is, so a single comparison covers all three
    // conditions. A limit of 0 leaves every lane alone.
    return whereZero(minU8(sides, marginBelow(p.x0, q.x0, Sse2::splat8(limits.alpha))));
}

// All ones where x2 is beta or more away from x0. Such a side keeps its x1 in the normal filter
// and gets the shallow formula in the strong one.
Sse2 whereRough(const Side& side, const EdgeLimits& limits) {
    return whereZero(marginBelow(side.x2, side.x0, Sse2::splat8(limits.beta)));
}

// (a + b) >> 1.
Sse2 averageDown(Sse2 a, Sse2 b) { return sub8(averageU8(a, b), (a ^ b) & Sse2::splat8(1)); }

// Adds ((q0 - p0) * 4 + p1 - q1 + 4) >> 3, held between -tc and tc, to p.x0 and takes it from
// q.x0. A lane whose tc is 0 keeps its samples, which is how the callers exclude a line.
[[gnu::always_inline]] inline void correctFirstSamples(Lines& lines, Sse2 tc) {
    auto& [p, q] = lines;
    const auto stepCorrection = [](Sse2 p1, Sse2 p0, Sse2 q0, Sse2 q1) {
        return shiftRightS16(add16(add16(shiftLeft16(sub16(q0, p0), 2), sub16(p1, q1)), Sse2::splat16(4)), 3);
    };
    // SSE2 has a byte minimum for unsigned values only, so the signed correction is moved to put
    // its zero at 0x80 and then split into a rise and a fall. A correction of -3 becomes 125,
    // which gives up 0 and down 3, or down 2 if tc is 2.
    const Sse2 zero = Sse2::splat8(0x80);
    const Sse2 biased = packS8(stepCorrection(widenLow(p.x1), widenLow(p.x0), widenLow(q.x0), widenLow(q.x1)),
                               stepCorrection(widenHigh(p.x1), widenHigh(p.x0), widenHigh(q.x0), widenHigh(q.x1))) ^
                        zero;
    const Sse2 up = minU8(subSatU8(biased, zero), tc);
    const Sse2 down = minU8(subSatU8(zero, biased), tc);
    // At most one of `up` and `down` is nonzero in a lane, so saturation clips the result to
    // 0..255 just as a signed addition with a clamp would.
    p.x0 = subSatU8(addSatU8(p.x0, up), down);
    q.x0 = subSatU8(addSatU8(q.x0, down), up);
}

// Moves x1 to the mean of x2 and `middle`, but no further than tc0. With x1 100, x2 110, middle
// 121 and tc0 4, the mean of 115 is cut to 104. A tc0 of 0 keeps x1.
void correctSecondSample(Side& side, Sse2 middle, Sse2 tc0) {
    side.x1 = minU8(maxU8(averageDown(side.x2, middle), subSatU8(side.x1, tc0)), addSatU8(side.x1, tc0));
}

[[gnu::always_inline]] inline bool filterLuma(Lines& lines, const EdgeLimits& limits) {
    Sse2 tc0 = Sse2::load(limits.tc0, 4);
    // Each of the four limits serves four neighbouring lines: a b c d becomes aabbccdd and then
    // aaaabbbbccccdddd.
    tc0 = zipLow8(tc0, tc0);
    tc0 = zipLow16(tc0, tc0);
    // kUnfiltered needs a mask of its own, because the 2 added below would turn it into a limit of
    // 1 where both sides are smooth.
    const Sse2 leave = lanesToLeave(lines, limits) | equal8(tc0, Sse2::splat8(kUnfiltered));
    if (allSet(leave)) return false;

    // Both masks and `middle` depend on the unfiltered x0, so they are taken before
    // correctFirstSamples overwrites it.
    const Sse2 roughP = whereRough(lines.p, limits);
    const Sse2 roughQ = whereRough(lines.q, limits);
    const Sse2 middle = averageU8(lines.p.x0, lines.q.x0);
    // A mask counts as -1, so this adds one for each side that is not rough.
    correctFirstSamples(lines, andNot(add8(add8(tc0, Sse2::splat8(2)), add8(roughP, roughQ)), leave));
    // This has to follow correctFirstSamples, which reads the old x1.
    correctSecondSample(lines.p, middle, andNot(tc0, leave | roughP));
    correctSecondSample(lines.q, middle, andNot(tc0, leave | roughQ));
    return true;
}

[[gnu::always_inline]] inline void filterChroma(Lines& lines, const EdgeLimits& limits) {
    Sse2 tc = add8(Sse2::load(limits.tc0, 4), Sse2::splat8(1));  // which makes 0 of kUnfiltered
    // A limit covers two lines of each plane here: aabbccdd fills the eight lanes of Cb and is
    // repeated for Cr.
    tc = zipLow8(tc, tc);
    correctFirstSamples(lines, andNot(zipLow64(tc, tc), lanesToLeave(lines, limits)));
}

// (2 * x1 + x0 + y1 + 2) >> 2.
Sse2 shallowFirstSample(const Side& x, const Side& y) { return averageU8(averageDown(x.x0, y.x1), x.x1); }

// Returns the new samples of side x, with y as the opposite side. Lanes set in `leave` must be set
// in `shallow` too, since x1 and x2 are selected by `shallow` alone.
[[gnu::always_inline]] inline Side filterSideStrongly(const Side& x, const Side& y, Sse2 leave, Sse2 shallow) {
    const auto sumOfFour = [](Sse2 x2, Sse2 x1, Sse2 x0, Sse2 y0) {
        return add16(add16(add16(x2, x1), add16(x0, y0)), Sse2::splat16(2));
    };
    const Sse2 low = sumOfFour(widenLow(x.x2), widenLow(x.x1), widenLow(x.x0), widenLow(y.x0));
    const Sse2 high = sumOfFour(widenHigh(x.x2), widenHigh(x.x1), widenHigh(x.x0), widenHigh(y.x0));
    const auto withSum = [&](auto formula, Sse2 a, Sse2 b) {
        return packU8(formula(low, widenLow(a), widenLow(b)), formula(high, widenHigh(a), widenHigh(b)));
    };
    // Equals (x2 + 2 * x1 + 2 * x0 + 2 * y0 + y1 + 4) >> 3. The difference y1 - x2 may wrap below
    // zero, but the total is at least 4, so the unsigned shift is right.
    const auto first = [](Sse2 sum, Sse2 x2, Sse2 y1) {
        return shiftRightU16(add16(add16(sum, sum), sub16(y1, x2)), 3);
    };
    // Equals (2 * x3 + 3 * x2 + x1 + x0 + y0 + 4) >> 3. The 1 that is doubled here raises the
    // rounding term of 2 in `sum` to 4.
    const auto third = [](Sse2 sum, Sse2 x2, Sse2 x3) {
        return shiftRightU16(add16(sum, shiftLeft16(add16(add16(x2, x3), Sse2::splat16(1)), 1)), 3);
    };
    // With every sample of x at 10 and of y at 18, the sum is 50 and the strong formulas make x0,
    // x1 and x2 13, 12 and 11.
    return {select(shallow, select(leave, x.x0, shallowFirstSample(x, y)), withSum(first, x.x2, y.x1)),
            select(shallow, x.x1, packU8(shiftRightU16(low, 2), shiftRightU16(high, 2))),
            select(shallow, x.x2, withSum(third, x.x2, x.x3)), x.x3};
}

[[gnu::always_inline]] inline bool filterLumaStrongly(Lines& lines, const EdgeLimits& limits) {
    const Sse2 leave = lanesToLeave(lines, limits);
    if (allSet(leave)) return false;
    const auto [p, q] = lines;
    // With alpha 40 the bound is 12: a step of 11 across the edge may be filtered strongly, while
    // a step of 12 changes x0 alone.
    const Sse2 shallow = leave | whereZero(marginBelow(p.x0, q.x0, Sse2::splat8((limits.alpha >> 2) + 2)));
    // Roughness is judged for each side, so one side can be filtered strongly and the other
    // shallowly on the same line.
    lines = {filterSideStrongly(p, q, leave, shallow | whereRough(p, limits)),
             filterSideStrongly(q, p, leave, shallow | whereRough(q, limits))};
    return true;
}

[[gnu::always_inline]] inline void filterChromaStrongly(Lines& lines, const EdgeLimits& limits) {
    const Sse2 leave = lanesToLeave(lines, limits);
    const auto [p, q] = lines;
    lines.p.x0 = select(leave, p.x0, shallowFirstSample(p, q));
    lines.q.x0 = select(leave, q.x0, shallowFirstSample(q, p));
}

// ---- From the picture to the lanes and back. ----

// Four columns of sixteen rows, or in turn four bytes of each of sixteen rows.
struct Quad {
    Sse2 a, b, c, d;
};

// Interleaving bytes and then pairs puts byte i of a, b, c and d side by side as row i. The first
// result holds rows 0 to 3, the next rows 4 to 7, and so on.
Quad columnsToRows(Sse2 a, Sse2 b, Sse2 c, Sse2 d) {
    const Sse2 left[] = {zipLow8(a, b), zipHigh8(a, b)};
    const Sse2 right[] = {zipLow8(c, d), zipHigh8(c, d)};
    return {zipLow16(left[0], right[0]), zipHigh16(left[0], right[0]), zipLow16(left[1], right[1]),
            zipHigh16(left[1], right[1])};
}

// Each argument holds four columns of four rows, column by column.
Quad joinColumns(Sse2 a, Sse2 b, Sse2 c, Sse2 d) {
    const Sse2 upper[] = {zipLow32(a, b), zipHigh32(a, b)};
    const Sse2 lower[] = {zipLow32(c, d), zipHigh32(c, d)};
    return {zipLow64(upper[0], lower[0]), zipHigh64(upper[0], lower[0]), zipLow64(upper[1], lower[1]),
            zipHigh64(upper[1], lower[1])};
}

// Four rows of 4 or 8 bytes, column by column: the first four columns, and those that follow.
struct FourRows {
    Sse2 left, right;
};

template <int Bytes>
FourRows loadFourRows(const uint8_t* first, ptrdiff_t stride) {
    // Interleaving rows 0 and 1, rows 2 and 3, and then the two results gathers the four samples
    // of each column, top row first.
    const Sse2 upper = zipLow8(Sse2::load(first, Bytes), Sse2::load(first + stride, Bytes));
    const Sse2 lower = zipLow8(Sse2::load(first + 2 * stride, Bytes), Sse2::load(first + 3 * stride, Bytes));
    return {zipLow16(upper, lower), zipHigh16(upper, lower)};
}

void storeFourRows(uint8_t* first, ptrdiff_t stride, Sse2 rows) {
    rows.store(first, 4);
    shiftBytesDown<4>(rows).store(first + stride, 4);
    shiftBytesDown<8>(rows).store(first + 2 * stride, 4);
    shiftBytesDown<12>(rows).store(first + 3 * stride, 4);
}

void storeFourRows(uint8_t* first, ptrdiff_t stride, Sse2 left, Sse2 right) {
    const Sse2 upper = zipLow32(left, right);
    const Sse2 lower = zipHigh32(left, right);
    upper.store(first, 8);
    // Each vector holds two finished rows, so the upper one is moved down before its eight bytes
    // are stored.
    zipHigh64(upper, upper).store(first + stride, 8);
    lower.store(first + 2 * stride, 8);
    zipHigh64(lower, lower).store(first + 3 * stride, 8);
}

// The two samples on each side of a vertical edge, for two runs of eight rows.
[[gnu::always_inline]] inline void storeInnerColumns(uint8_t* upper, uint8_t* lower, ptrdiff_t stride,
                                                     const Lines& lines) {
    const Quad rows = columnsToRows(lines.p.x1, lines.p.x0, lines.q.x0, lines.q.x1);
    storeFourRows(upper - 2, stride, rows.a);
    storeFourRows(upper - 2 + 4 * stride, stride, rows.b);
    storeFourRows(lower - 2, stride, rows.c);
    storeFourRows(lower - 2 + 4 * stride, stride, rows.d);
}

template <bool Strong>
void filterVerticalLumaEdge(uint8_t* edge, ptrdiff_t stride, const EdgeLimits& limits) {
    uint8_t* first = edge - 4;
    const FourRows rows[] = {loadFourRows<8>(first, stride), loadFourRows<8>(first + 4 * stride, stride),
                             loadFourRows<8>(first + 8 * stride, stride), loadFourRows<8>(first + 12 * stride, stride)};
    const Quad before = joinColumns(rows[0].left, rows[1].left, rows[2].left, rows[3].left);
    const Quad behind = joinColumns(rows[0].right, rows[1].right, rows[2].right, rows[3].right);
    // A Side runs outward from the edge, so the columns before the edge are taken from right to
    // left.
    Lines lines = {{before.d, before.c, before.b, before.a}, {behind.a, behind.b, behind.c, behind.d}};
    if constexpr (Strong) {
        if (!filterLumaStrongly(lines, limits)) return;
        // Up to three samples a side may have changed, so whole rows of eight are written back,
        // with x3 at its old value.
        const Quad left = columnsToRows(lines.p.x3, lines.p.x2, lines.p.x1, lines.p.x0);
        const Quad right = columnsToRows(lines.q.x0, lines.q.x1, lines.q.x2, lines.q.x3);
        storeFourRows(first, stride, left.a, right.a);
        storeFourRows(first + 4 * stride, stride, left.b, right.b);
        storeFourRows(first + 8 * stride, stride, left.c, right.c);
        storeFourRows(first + 12 * stride, stride, left.d, right.d);
    } else {
        if (filterLuma(lines, limits)) storeInnerColumns(edge, edge + 8 * stride, stride, lines);
    }
}

template <bool Strong>
void filterHorizontalLumaEdge(uint8_t* edge, ptrdiff_t stride, const EdgeLimits& limits) {
    const auto load = [](const uint8_t* first, ptrdiff_t step) {
        // A negative step walks upward, which gives the side above the edge the same outward order
        // as the side below.
        return Side{Sse2::load(first), Sse2::load(first + step), Sse2::load(first + 2 * step),
                    Sse2::load(first + 3 * step)};
    };
    const auto store = [](uint8_t* first, ptrdiff_t step, const Side& side) {
        side.x0.store(first);
        side.x1.store(first + step);
        if (Strong) side.x2.store(first + 2 * step);
    };
    Lines lines = {load(edge - stride, -stride), load(edge, stride)};
    if (!(Strong ? filterLumaStrongly(lines, limits) : filterLuma(lines, limits))) return;
    store(edge - stride, -stride, lines.p);
    store(edge, stride, lines.q);
}

template <bool Strong>
void filterVerticalChromaEdge(uint8_t* cb, uint8_t* cr, ptrdiff_t stride, const EdgeLimits& limits) {
    const auto load = [stride](const uint8_t* edge) { return loadFourRows<4>(edge - 2, stride).left; };
    // Rows 0 to 3 and 4 to 7 of Cb come before those of Cr, the lane order that filterChroma
    // assumes when it spreads its limits.
    const Quad columns = joinColumns(load(cb), load(cb + 4 * stride), load(cr), load(cr + 4 * stride));
    Lines lines = {{columns.b, columns.a, {}, {}}, {columns.c, columns.d, {}, {}}};
    Strong ? filterChromaStrongly(lines, limits) : filterChroma(lines, limits);
    storeInnerColumns(cb, cr, stride, lines);
}

template <bool Strong>
void filterHorizontalChromaEdge(uint8_t* cb, uint8_t* cr, ptrdiff_t stride, const EdgeLimits& limits) {
    const auto load = [=](ptrdiff_t offset) {
        return zipLow64(Sse2::load(cb + offset, 8), Sse2::load(cr + offset, 8));
    };
    const auto store = [=](ptrdiff_t offset, Sse2 samples) {
        samples.store(cb + offset, 8);
        zipHigh64(samples, samples).store(cr + offset, 8);
    };
    Lines lines = {{load(-stride), load(-2 * stride), {}, {}}, {load(0), load(stride), {}, {}}};
    Strong ? filterChromaStrongly(lines, limits) : filterChroma(lines, limits);
    // The chroma filters do not change x1, so one row on each side of the edge is enough.
    store(-stride, lines.p.x0);
    store(0, lines.q.x0);
}

}  // namespace

// The edge lies between edge[-1] and edge[0] and runs down sixteen rows; four columns are read on
// each side.
void avcLumaEdgeV_sse2(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterVerticalLumaEdge<false>(edge, stride, limits);
}

void avcLumaEdgeH_sse2(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterHorizontalLumaEdge<false>(edge, stride, limits);
}

// The strong filters take alpha and beta from the limits and do not read tc0.
void avcStrongLumaEdgeV_sse2(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterVerticalLumaEdge<true>(edge, stride, limits);
}

void avcStrongLumaEdgeH_sse2(uint8_t* edge, int stride, const EdgeLimits& limits) {
    filterHorizontalLumaEdge<true>(edge, stride, limits);
}

// Covers eight rows of each plane and reads two columns on each side of the edge.
void avcChromaEdgeV_sse2(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterVerticalChromaEdge<false>(cb, cr, stride, limits);
}

void avcChromaEdgeH_sse2(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterHorizontalChromaEdge<false>(cb, cr, stride, limits);
}

void avcStrongChromaEdgeV_sse2(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterVerticalChromaEdge<true>(cb, cr, stride, limits);
}

void avcStrongChromaEdgeH_sse2(uint8_t* cb, uint8_t* cr, int stride, const EdgeLimits& limits) {
    filterHorizontalChromaEdge<true>(cb, cr, stride, limits);
}

}  // namespace qumo::h264
