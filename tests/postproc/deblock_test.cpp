// The portable kernel. The kernel catalogue holds the others against it.

#include "postproc/deblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "support/random.h"

namespace qumo::postproc {
namespace {

// Checks the portable deblocking kernel in two ways. One test lays hand-worked lines of ten
// samples across a chroma edge and compares the filtered result. The other restates the filter as
// formulas and runs both over random pictures, which must agree in every sample. Both tests call
// the kernel through deblocked(), macroblock by macroblock in raster order. The formulas keep that
// order too, because later edges read what earlier ones wrote.
constexpr int kSize = 48;

using Line = std::array<int, 10>;

// 3x3 macroblocks. Chroma takes the first quarter of its plane.
struct Picture {
    std::array<std::array<uint8_t, kSize * kSize>, kPlaneCount> planes{};
    std::array<uint8_t, 9> quantisers{};

    uint8_t& at(int plane, int x, int y) { return planes[plane][y * (plane == kPlaneY ? kSize : kSize / 2) + x]; }
};

Picture deblocked(const Picture& in, FilterFlags flags) {
    // Starts as zeros, so samples the filter leaves alone must still be copied for a picture to
    // match.
    Picture out;
    const DeblockJob job = {{in.planes[0].data(), in.planes[1].data(), in.planes[2].data()},
                            kSize,
                            {out.planes[0].data(), out.planes[1].data(), out.planes[2].data()},
                            kSize,
                            in.quantisers.data(),
                            3,
                            flags};
    for (int mb = 0; mb < 9; ++mb) deblockMacroblock_generic(job, mb % 3, mb / 3);
    return out;
}

// Lays `line` across the first edge of U, in every row or every column.
Line filteredLine(const Line& line, FilterFlags edges, uint8_t qpBefore, uint8_t qpAfter) {
    const bool vertical = edges == kChromaVerticalEdges;
    Picture picture;
    picture.quantisers.fill(qpAfter);
    // Macroblock 0 is before the edge in both directions: left of macroblock 1 and above
    // macroblock 3.
    picture.quantisers[0] = qpBefore;
    for (int i = 0; i < 80; ++i) {
        // The edge is at 8, so line[4] lands on 7 and line[5] on 8.
        const int across = 3 + i % 10;
        picture.at(kPlaneU, vertical ? across : i / 10, vertical ? i / 10 : across) = line[i % 10];
    }
    // A bright line keeps the next edge from being smoothed into this one.
    for (int i = 0; i < 8; ++i) picture.at(kPlaneU, vertical ? 14 : i, vertical ? i : 14) = 255;
    Picture out = deblocked(picture, edges);
    Line result;
    for (int n = 0; n < 10; ++n) result[n] = out.at(kPlaneU, vertical ? 3 + n : 0, vertical ? 0 : 3 + n);
    return result;
}

TEST(Deblock, WorkedLines) {
    // Its spread of 16 is held against twice the mean quantiser. For 9 that is 18 and both
    // directions smooth; for 8 it is 16 and only the horizontal edge does; for 7 neither does.
    constexpr Line kStep = {0, 0, 0, 0, 0, 16, 16, 16, 16, 16};
    constexpr Line kRamp = {0, 1, 2, 4, 6, 10, 12, 14, 15, 16};  // of a step of 16, the running sums of the taps
    // The 90 makes the line rough without adding to the activity, (2 * 24 + 4) / 8 = 6. The strong
    // taps give (4 * 24 + 8) / 16 = 6 before the edge and (9 * 24 + 3 * 24 + 8) / 16 = 18 after
    // it.
    constexpr Line kRough = {0, 90, 0, 0, 0, 24, 24, 24, 24, 24};
    const struct {
        const char* name;
        Line line;
        uint8_t qpBefore, qpAfter;
        Line vertical, horizontal;
    } cases[] = {
        {"flat", kStep, 9, 9, kRamp, kRamp},
        {"range of exactly 2 qp", kStep, 8, 8, kStep, kRamp},
        {"range too wide", kStep, 7, 7, kStep, kStep},
        {"the mean quantiser rounds up", kStep, 4, 13, kRamp, kRamp},
        {"quantisers beyond 31", kStep, 200, 32, kRamp, kRamp},
        {"quantiser 0", kStep, 0, 0, kStep, kStep},
        {"pad within qp",
         {8, 0, 0, 0, 0, 0, 0, 0, 0, 9},
         9,
         9,
         {8, 3, 2, 1, 1, 0, 0, 0, 0, 9},
         {8, 3, 2, 1, 1, 0, 0, 0, 0, 9}},
        // The activity is 6.
        {"strong", kRough, 9, 9, {0, 90, 0, 0, 6, 18, 24, 24, 24, 24}, {0, 90, 0, 0, 6, 18, 24, 24, 24, 24}},
        {"weak", kRough, 4, 4, {0, 90, 0, 0, 5, 20, 24, 24, 24, 24}, {0, 90, 0, 0, 5, 20, 24, 24, 24, 24}},
        {"too active", kRough, 3, 3, kRough, kRough},
    };
    for (const auto& [name, line, qpBefore, qpAfter, vertical, horizontal] : cases) {
        EXPECT_EQ(filteredLine(line, kChromaVerticalEdges, qpBefore, qpAfter), vertical) << name;
        EXPECT_EQ(filteredLine(line, kChromaHorizontalEdges, qpBefore, qpAfter), horizontal) << name;
    }
}

// ---- The filter once more, as formulas on copies of the lines ----

int spread(const Line& s) {
    // The end pointer is exclusive, so this covers samples 1 to 8 and leaves out the pads 0 and 9.
    return std::ranges::max(std::vector(&s[1], &s[9])) - std::ranges::min(std::vector(&s[1], &s[9]));
}

Line smoothed(const Line& s, int qp) {
    const int taps[] = {1, 1, 2, 2, 4, 2, 2, 1, 1};
    Line padded = s;
    // A pad that differs by qp or more gives way to its neighbour. With qp 9, a pad of 8 beside 0
    // stays and a pad of 9 becomes 0.
    if (std::abs(s[0] - s[1]) >= qp) padded[0] = s[1];
    if (std::abs(s[8] - s[9]) >= qp) padded[9] = s[8];
    Line out = s;
    for (int n = 1; n <= 8; ++n) {
        int sum = 8;
        // Positions past the ends repeat the pad: beside zeros, a pad of 8 makes out[1] (6 * 8 +
        // 8) / 16 = 3.
        for (int k = -4; k <= 4; ++k) sum += taps[k + 4] * padded[std::clamp(n + k, 0, 9)];
        out[n] = sum / 16;
    }
    return out;
}

// Both sets of weights add up to 16, so a flat line is unchanged. Both results read `s`, so out[5]
// doesn't see the new out[4].
Line tapped(const Line& s, int outer, int centre, int across) {
    Line out = s;
    out[4] = (outer * s[3] + centre * s[4] + across * s[5] + 8) / 16;
    out[5] = (across * s[4] + centre * s[5] + outer * s[6] + 8) / 16;
    return out;
}

void filterSegment(Picture& picture, int plane, int x, int y, bool vertical, int qp) {
    const auto sample = [&](int line, int n) -> uint8_t& {
        return vertical ? picture.at(plane, x + n - 5, y + line) : picture.at(plane, x + line, y + n - 5);
    };
    const int count = vertical ? 4 : 8;
    const int group = vertical ? 1 : 4;
    std::vector<Line> lines(count);
    std::vector<int> activity(count / group);
    int roughness = 0;
    bool narrow = true;
    for (int i = 0; i < count; ++i) {
        Line& s = lines[i];
        for (int n = 0; n < 10; ++n) s[n] = sample(i, n);
        // The step from 4 to 5 is the edge itself and doesn't count as roughness.
        for (int n = 1; n < 8; ++n) roughness += n == 4 ? 0 : std::abs(s[n] - s[n + 1]);
        activity[i / group] += 3 * std::abs(s[3] - s[4]) + 2 * std::abs(s[4] - s[5]) + 3 * std::abs(s[5] - s[6]);
        // A vertical edge is judged by its first line and needs less than 2 * qp; a horizontal
        // edge needs all its lines and allows equality.
        narrow = vertical ? spread(lines[0]) < 2 * qp : narrow && spread(s) <= 2 * qp;
    }
    for (int i = 0; i < count; ++i) {
        // The activity weights 3, 2 and 3 add up to 8, hence the divisor.
        const int mean = (activity[i / group] + 4 * group) / (8 * group);
        Line s = lines[i];
        // The limit is for 4 lines, so 8 lines get twice as much. A flat segment that isn't narrow
        // stays as it is and doesn't fall through to the taps.
        if (roughness <= flatnessThresholdByQp[qp] * count / 4) {
            if (narrow) s = smoothed(s, qp);
        } else if (mean <= weakFilterThresholdByQp[qp]) {
            s = mean <= strongFilterThresholdByQp[qp] ? tapped(s, 3, 9, 4) : tapped(s, 2, 11, 3);
        }
        for (int n = 0; n < 10; ++n) sample(i, n) = s[n];
    }
}

// In place: no segment reaches a sample before the kernel would have copied it.
void filterMacroblock(Picture& picture, FilterFlags flags, int mb) {
    const int qp = picture.quantisers[mb];
    const auto edge = [&](FilterFlags flag, int plane, int dx, int dy, bool vertical) {
        const int size = plane == kPlaneY ? 16 : 8;
        const int x = size * (mb % 3) + dx;
        const int y = size * (mb / 3) + dy;
        // The picture border has no neighbour, and returning here keeps the index below from going
        // negative.
        if (!(flags & flag) || (vertical ? x : y) == 0) return;
        const int other = (vertical ? dx : dy) != 0 ? qp : picture.quantisers[mb - (vertical ? 1 : 3)];
        filterSegment(picture, plane, x, y, vertical, (qp + other + 1) / 2);
    };
    // The horizontal edge at row 0 is filtered at y = 4, after the vertical edges of rows 0 to 3
    // but before those of row 4, which it also reads.
    for (const int y : {0, 4, 8, 12}) {
        for (const int x : {0, 8}) edge(y % 8 == 4 ? kLumaHorizontalEdges : 0, kPlaneY, x, y - 4, false);
        for (const int x : {0, 8}) edge(kLumaVerticalEdges, kPlaneY, x, y, true);
    }
    for (const int plane : {kPlaneU, kPlaneV}) {
        for (const int y : {0, 4}) edge(kChromaVerticalEdges, plane, 0, y, true);
        edge(kChromaHorizontalEdges, plane, 0, 0, false);
    }
}

TEST(Deblock, PicturesFollowTheFormulasEdgeByEdge) {
    test::Random random;
    // Six noise ranges, each with all 16 combinations of flags.
    for (FilterFlags trial = 0; trial < 96; ++trial) {
        Picture picture;
        for (uint8_t& qp : picture.quantisers) qp = random.between(1, kMaxQp);
        const int noise = trial / 16 * 2;
        for (int plane = 0; plane < kPlaneCount; ++plane) {
            const int blocks = plane == kPlaneY ? 6 : 3;
            for (int block = 0; block < blocks * blocks; ++block) {
                const int level = random.between(100, 140);
                for (int i = 0; i < 64; ++i) {
                    picture.at(plane, block % blocks * 8 + i % 8, block / blocks * 8 + i / 8) =
                        level + random.between(0, noise);
                }
            }
        }
        const FilterFlags flags = trial % 16;
        // This must come before the formulas, which overwrite `picture`.
        const Picture actual = deblocked(picture, flags);
        for (int mb = 0; mb < 9; ++mb) filterMacroblock(picture, flags, mb);
        ASSERT_TRUE(actual.planes == picture.planes) << "trial " << trial;
    }
}

}  // namespace
}  // namespace qumo::postproc
