#include "h264/adaptive_filter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "framework/saturate.h"
#include "h264/quantiser.h"

namespace qumo::h264 {
namespace {

constexpr uint8_t kEdgeLimit[kQpCount] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   4,  5,  6,
                                          7,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,  17,  19,  20,  22,  24, 26, 28,
                                          30, 34, 38, 43, 48, 54, 60, 66, 76, 90, 110, 130, 160, 200, 255, 255};
constexpr uint8_t kActivityLimit[kQpCount] = {0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1, 2, 2,
                                              2, 3, 3,  3,  3,  3,  4,  4,  5,  5,  5,  6,  6,  6,  7,  7, 7, 8,
                                              8, 9, 10, 11, 12, 13, 14, 14, 15, 16, 18, 20, 21, 22, 22, 22};
constexpr uint8_t kCrossLimit[kQpCount] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,  2,  2,
                                           3,  3,  3,  3,  4,  4,  5,  5,  6,  6,  7,  8,  9,   9,   10,  12, 13, 13,
                                           14, 14, 16, 18, 18, 20, 24, 28, 36, 50, 70, 90, 120, 160, 200, 255};
constexpr uint8_t kSideLimit[kQpCount] = {0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 1, 1,
                                          2, 2, 2, 2,  2,  3,  3,  3,  3,  3,  3,  4,  4,  4,  5,  5, 6, 6,
                                          7, 8, 9, 10, 11, 12, 13, 13, 14, 14, 16, 17, 18, 19, 20, 20};

// The QPs from which the filter reaches further from the edge, and from which it mixes in more of the other side.
constexpr int kWideQp = 30;
constexpr int kCrossingQp = 31;
constexpr int kDeepQp = 36;

// Smoothing has a class for every three QPs. An activity below a limit selects the weights of the same place.
constexpr int kFirstSmoothedQp = 18;
constexpr int kQpsPerClass = 3;

struct SmoothingClass {
    std::array<uint8_t, 3> limits;
    uint8_t maxChange;
};
constexpr SmoothingClass kSmoothingClasses[] = {
    {{3, 8, 6}, 1},   {{3, 10, 10}, 1},  {{3, 10, 12}, 2},   {{4, 11, 17}, 4},   {{5, 15, 25}, 5},
    {{6, 21, 29}, 8}, {{9, 31, 56}, 11}, {{11, 42, 62}, 18}, {{14, 53, 70}, 25},
};

// In eighths, on the sample itself and on those one and two places to each side of it.
struct SmoothingWeights {
    int centre, inner, outer;
};
constexpr SmoothingWeights kSmoothingWeights[] = {{2, 3, 0}, {4, 3, -1}, {6, 2, -1}};

// The samples on one side of an edge, from the edge outward.
using Side = std::array<int, 4>;

template <int Count>
Side loadSide(const uint8_t* first, int step) {
    Side side{};
    for (int i = 0; i < Count; ++i) side[i] = first[i * step];
    return side;
}

void storeSide(uint8_t* first, int step, const Side& side) {
    for (int i = 0; i < 3; ++i) first[i * step] = static_cast<uint8_t>(side[i]);
}

bool isBlockEdge(const Side& p, const Side& q, int qp) {
    const int activity = std::abs(q[0] - q[1]) + std::abs(q[1] - q[2]) + std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]);
    return std::abs(p[0] - q[0]) < kEdgeLimit[qp] && (activity + 2) >> 2 < kActivityLimit[qp];
}

// One side's share of a luma line: `x` is that side and `y` the other, both unfiltered.
struct SideFilter {
    const Side& x;
    const Side& y;
    Side result = x;

    void blendFirstSample() { result[0] = (7 * x[0] + 4 * x[1] + 5 * y[0] + 8) >> 4; }

    // `across` is the sample of the other side that the second sample draws on.
    void filterStrongly(int across) {
        result[0] = (5 * x[0] + 4 * x[1] + 4 * y[0] + 3 * y[1] + 8) >> 4;
        result[1] = (2 * (x[0] + x[1] + x[3] + across) + 4) >> 3;
        result[2] = (2 * result[1] + 2 * x[2] + 3 * x[3] + result[0] + 4) >> 3;
    }

    // `otherFirst` is the other side's first sample as filtered so far.
    void filterNormally(int qp, int otherFirst) {
        if (std::abs(x[1] - y[1]) > std::max(8 * std::abs(x[0] - x[2]), 9)) {
            result[0] = (6 * x[0] + 3 * x[1] + 5 * y[0] + 2 * y[1] + 8) >> 4;
            result[1] = (2 * x[0] + 2 * x[1] + 3 * x[2] + y[0] + 4) >> 3;
        } else if (qp < kCrossingQp) {
            result[1] = (2 * x[1] + 3 * x[2] + 3 * result[0] + 4) >> 3;
        } else if (qp < kDeepQp) {
            result[1] = (2 * x[1] + 3 * x[2] + 2 * result[0] + otherFirst + 4) >> 3;
        } else {
            result[1] = (3 * x[2] + x[3] + 3 * result[0] + otherFirst + 4) >> 3;
        }
    }

    void filter(int qp, int strength, int across, int otherFirst) {
        if (std::abs(x[0] - x[2]) >= kSideLimit[qp]) return;
        if (qp >= kWideQp && strength == kIntraBorderStrength) return filterStrongly(across);
        filterNormally(qp, otherFirst);
    }
};

struct Smoothing {
    const SmoothingWeights* weights = nullptr;  // null leaves the samples unfiltered
    int maxChange = 0;

    int firstSample(const Side& x, const Side& y) const {
        if (weights == nullptr) return x[0];
        const int sum = weights->centre * x[0] + weights->inner * (x[1] + y[0]) + weights->outer * (x[2] + y[1]);
        return std::clamp<int>(saturateU8((sum + 4) >> 3), x[0] - maxChange, x[0] + maxChange);
    }
};

// For the four lines of a segment.
Smoothing avcSelectSmoothing(const uint8_t* edge, int across, int along, int qp) {
    if (qp < kFirstSmoothedQp) return {};
    int sum = 0;
    for (int line = 0; line < 4; ++line, edge += along) {
        const Side p = loadSide<3>(edge - across, -across);
        const Side q = loadSide<3>(edge, across);
        sum += std::max({std::abs(p[0] - p[1]), std::abs(p[1] - p[2]), std::abs(q[0] - q[1]), std::abs(q[1] - q[2])});
    }
    const int activity = (sum + 2) >> 2;
    const int lastClass = std::size(kSmoothingClasses) - 1;
    const SmoothingClass& limits = kSmoothingClasses[std::min((qp - kFirstSmoothedQp) / kQpsPerClass, lastClass)];
    for (size_t i = 0; i < limits.limits.size(); ++i) {
        if (activity < limits.limits[i]) return {&kSmoothingWeights[i], limits.maxChange};
    }
    return {};
}

// The first sample of each side, as the earlier stages filter it, only feeds the samples behind it: smoothing has the
// last word on it.
void filterLumaLine(uint8_t* edge, int across, int strength, int qp, Smoothing smoothing) {
    const Side p = loadSide<4>(edge - across, -across);
    const Side q = loadSide<4>(edge, across);
    SideFilter pSide{p, q};
    SideFilter qSide{q, p};
    if (isBlockEdge(p, q, qp) && std::abs(q[1] - p[1]) <= kCrossLimit[qp]) {
        pSide.blendFirstSample();
        qSide.blendFirstSample();
        // The sides are not symmetric: q goes first and draws on p0, whereas p draws on q1.
        qSide.filter(qp, strength, p[0], pSide.result[0]);
        pSide.filter(qp, strength, q[1], qSide.result[0]);
    }
    pSide.result[0] = smoothing.firstSample(p, q);
    qSide.result[0] = smoothing.firstSample(q, p);
    storeSide(edge - across, -across, pSide.result);
    storeSide(edge, across, qSide.result);
}

}  // namespace

void avcAdaptiveFilterLumaEdge(uint8_t* edge, int stride, Direction direction, EdgeStrengths strengths, int qp) {
    const int across = stepAcross(direction, stride);
    const int along = stepAlong(direction, stride);
    for (int segment = 0; segment < 4; ++segment, edge += 4 * along) {
        if (strengths[segment] == 0) continue;
        const Smoothing smoothing = avcSelectSmoothing(edge, across, along, qp);
        for (int line = 0; line < 4; ++line)
            filterLumaLine(edge + line * along, across, strengths[segment], qp, smoothing);
    }
}

void avcAdaptiveFilterChromaEdge(uint8_t* edge, int stride, Direction direction, EdgeStrengths strengths, int qp) {
    const int across = stepAcross(direction, stride);
    for (int line = 0; line < 8; ++line, edge += stepAlong(direction, stride)) {
        if (strengths[line / 2] == 0) continue;
        const Side p = loadSide<3>(edge - across, -across);
        const Side q = loadSide<3>(edge, across);
        if (!isBlockEdge(p, q, qp)) continue;
        edge[-across] = static_cast<uint8_t>((3 * (p[0] + q[0]) + 2 * p[1] + 4) >> 3);
        edge[0] = static_cast<uint8_t>((3 * (p[0] + q[0]) + 2 * q[1] + 4) >> 3);
    }
}

}  // namespace qumo::h264
