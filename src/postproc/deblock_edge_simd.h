// The edge filter of deblock.cpp on as many lines at once as a vector has bytes.
//
// Sums of differences saturate at 255, which is beyond every threshold that a single line is held against.
#pragma once

#include "framework/simd/lanes.h"
#include "postproc/deblock.h"

namespace qumo::postproc {
namespace {

using namespace simd;

// Vector n holds sample n of every line; the edge lies between samples 4 and 5.
template <class Vec>
struct EdgeLines {
    Vec s[10];

    Vec difference(int n) const { return absDiffU8(s[n], s[n + 1]); }
};

template <class Vec>
bool anySet(Vec mask) {
    if constexpr (Vec::kBytes == 16) {
        return topBits8(mask) != 0;
    } else {
        return packS8(mask, mask).toInt() != 0;
    }
}

template <class Vec>
Vec atMostU8(Vec a, Vec limit) {
    return equal8(subSatU8(a, limit), Vec::zero());
}

// The sum of each four bytes, in their 32-bit lane.
template <class Vec>
Vec sumFours(Vec bytes) {
    return mulAddPairs(add16(bytes & Vec::splat16(0xFF), shiftRightU16(bytes, 8)), Vec::splat16(1));
}

// Exchanges the halves of each 64 bits.
template <class Vec>
Vec swapFours(Vec a) {
    return shiftRightU64(a, 32) | shiftLeft64(a, 32);
}

// The two kinds of edge differ in which lines decide together. Every test gives a byte mask of lines.
template <class Vec>
struct VerticalRules {
    static Vec isFlat(Vec roughness, int qp) {
        return greaterS32(Vec::splat32(flatnessThresholdByQp[qp] + 1), sumFours(roughness));
    }
    static Vec isRangeSmall(Vec range, int qp) { return greaterS32(Vec::splat32(2 * qp), range & Vec::splat32(0xFF)); }

    // Halved and rounded down, so that it fits a byte wherever it matters.
    static Vec activity(const EdgeLines<Vec>& lines) {
        const Vec outer = addSatU8(lines.difference(3), lines.difference(5));
        return addSatU8(addSatU8(outer, lines.difference(4)), shiftRightU16(outer, 1) & Vec::splat8(0x7F));
    }
    static Vec isWithin(Vec activity, int threshold) { return atMostU8(activity, Vec::splat8(4 * threshold + 1)); }
};

template <class Vec>
struct HorizontalRules {
    static Vec isFlat(Vec roughness, int qp) {
        const Vec sums = sumFours(roughness);
        return greaterS32(Vec::splat32(2 * flatnessThresholdByQp[qp] + 1), add32(sums, swapFours(sums)));
    }
    static Vec isRangeSmall(Vec range, int qp) {
        const Vec excess = subSatU8(range, Vec::splat8(2 * qp));
        return equal32(excess | swapFours(excess), Vec::zero());
    }

    // Summed over each four lines.
    static Vec activity(const EdgeLines<Vec>& lines) {
        const Vec outer = add32(sumFours(lines.difference(3)), sumFours(lines.difference(5)));
        const Vec all = add32(outer, sumFours(lines.difference(4)));
        return add32(outer, add32(all, all));
    }
    static Vec isWithin(Vec activity, int threshold) { return greaterS32(Vec::splat32(32 * threshold + 16), activity); }
};

template <class Vec>
Vec roughness(const EdgeLines<Vec>& lines) {
    const Vec before = addSatU8(addSatU8(lines.difference(1), lines.difference(2)), lines.difference(3));
    return addSatU8(before, addSatU8(addSatU8(lines.difference(5), lines.difference(6)), lines.difference(7)));
}

template <class Vec>
Vec range(const EdgeLines<Vec>& lines) {
    Vec low = lines.s[1];
    Vec high = low;
    for (int n = 2; n <= 8; ++n) {
        low = minU8(low, lines.s[n]);
        high = maxU8(high, lines.s[n]);
    }
    return sub8(high, low);
}

// Each of the two samples moves towards its neighbours, by sixteenths of the differences: 3 outward and 4 across for
// the strong filter, 2 and 3 for the weak one, and none where the line stays.
template <class Vec>
void defaultFilter(EdgeLines<Vec>& lines, Vec filtered, Vec strong) {
    const Vec outwardWeight = sub8(filtered & Vec::splat8(2), strong);
    const Vec acrossWeight = sub8(outwardWeight, filtered);
    const auto half = [&](auto widen, Vec& before, Vec& after) {
        const Vec s4 = widen(lines.s[4]);
        const Vec s5 = widen(lines.s[5]);
        const Vec across = mulLow16(sub16(s5, s4), widen(acrossWeight));
        const auto outward = [&](Vec from, Vec to) {
            return add16(mulLow16(sub16(widen(to), from), widen(outwardWeight)), Vec::splat16(8));
        };
        before = add16(s4, shiftRightS16(add16(outward(s4, lines.s[3]), across), 4));
        after = add16(s5, shiftRightS16(sub16(outward(s5, lines.s[6]), across), 4));
    };
    Vec before[2];
    Vec after[2];
    half([](Vec bytes) { return widenLow(bytes); }, before[0], after[0]);
    half([](Vec bytes) { return widenHigh(bytes); }, before[1], after[1]);
    lines.s[4] = packU8(before[0], before[1]);
    lines.s[5] = packU8(after[0], after[1]);
}

// On 16-bit lanes, with the pads in u[0] and u[9]. The taps 1 1 2 2 4 2 2 1 1 are the running sums of the nine and of
// the five samples around a sample, and twice the sample itself.
template <class Vec>
[[gnu::always_inline]] inline void dcSmoothWords(const Vec (&u)[10], Vec (&out)[8]) {
    const auto at = [&](int n) { return u[n < 0 ? 0 : n > 9 ? 9 : n]; };
    const Vec five = add16(add16(add16(u[0], u[0]), u[1]), add16(u[2], u[3]));
    const Vec nine = add16(five, add16(add16(u[0], u[0]), add16(u[4], u[5])));
    Vec sum = add16(add16(nine, five), Vec::splat16(8));
#pragma GCC unroll 8
    for (int n = 1; n <= 8; ++n) {
        out[n - 1] = shiftRightU16(add16(sum, add16(u[n], u[n])), 4);
        sum = add16(sum, sub16(add16(at(n + 5), at(n + 3)), add16(at(n - 4), at(n - 2))));
    }
}

template <class Vec>
[[gnu::always_inline]] inline void dcSmooth(EdgeLines<Vec>& lines, Vec smoothed, int qp) {
    const Vec limit = Vec::splat8(qp);
    lines.s[0] = select(atMostU8(limit, lines.difference(0)), lines.s[1], lines.s[0]);
    lines.s[9] = select(atMostU8(limit, lines.difference(8)), lines.s[8], lines.s[9]);

    Vec words[10];
    Vec low[8];
    Vec high[8];
    for (int n = 0; n < 10; ++n) words[n] = widenLow(lines.s[n]);
    dcSmoothWords(words, low);
    for (int n = 0; n < 10; ++n) words[n] = widenHigh(lines.s[n]);
    dcSmoothWords(words, high);
    for (int n = 1; n <= 8; ++n) lines.s[n] = select(smoothed, packU8(low[n - 1], high[n - 1]), lines.s[n]);
}

// `Edge` moves the lines between picture and vectors: samples 1 to 8 with load and store, samples 0 and 9 with
// loadEnds, samples 4 and 5 with storeMiddle.
template <class Rules, class Vec, class Edge>
void filterEdge(const Edge& edge, int qp) {
    EdgeLines<Vec> lines;
    edge.load(lines);
    const Vec flat = Rules::isFlat(roughness(lines), qp);
    // Flat and rough lines are measured only where there are some.
    const bool anyFlat = anySet(flat);
    const bool allFlat = anyFlat && !anySet(flat ^ Vec::splat8(0xFF));
    const Vec smoothed = anyFlat ? flat & Rules::isRangeSmall(range(lines), qp) : Vec::zero();
    bool anyFiltered = false;
    if (!allFlat) {
        const Vec activity = Rules::activity(lines);
        const Vec filtered = andNot(Rules::isWithin(activity, weakFilterThresholdByQp[qp]), flat);
        // No line takes both filters, so the second may start from the results of the first.
        anyFiltered = anySet(filtered);
        if (anyFiltered) {
            defaultFilter(lines, filtered, filtered & Rules::isWithin(activity, strongFilterThresholdByQp[qp]));
        }
    }
    if (anySet(smoothed)) {
        edge.loadEnds(lines);
        dcSmooth(lines, smoothed, qp);
        edge.store(lines);
    } else if (anyFiltered) {
        edge.storeMiddle(lines);
    }
}

}  // namespace
}  // namespace qumo::postproc
