/*
 * Enters the H.264 transform, prediction and edge-filter kernels in the catalogue, in families of
 * a reference, the members that must match it and a set-up. A set-up takes a kernel and a Trial,
 * draws buffers and parameters from the trial and returns a closure that makes the call. Reference
 * and member run on separate trials of the same number, so whatever a set-up draws must depend on
 * the trial alone. Where the SSE arithmetic parts from the portable one at extreme input, a
 * saturating model written here serves as the reference.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "h264/kernels/edge_filters.h"
#include "h264/kernels/interpolation.h"
#include "h264/kernels/transforms.h"
#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

using namespace h264;

// ---- Transforms ----

int saturate16(int value) { return std::clamp(value, INT16_MIN, INT16_MAX); }

// The lines of a block, rows then columns, each output stored in 16 bits with saturation.
template <class Line>
void saturatingPasses(int16_t* block, Line line) {
    // Each pair is the first index of a line and the distance between its values: {4, 1} visits 4,
    // 5, 6, 7 and {2, 4} visits 2, 6, 10, 14. The order counts, because what the rows saturate is
    // what the columns read.
    for (const auto [start, step] : {std::array{0, 1}, {4, 1}, {8, 1}, {12, 1}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}) {
        int16_t* values = block + start;
        // All four outputs exist before the first is stored, since the line is overwritten in
        // place.
        const auto out = line(values[0], values[step], values[2 * step], values[3 * step]);
        for (int i = 0; i < 4; ++i) values[i * step] = static_cast<int16_t>(out[i]);
    }
}

// Where a sum leaves 16 bits, the SSE transforms saturate it, step by step.
void saturatingForward(int16_t* block) {
    saturatingPasses(block, [](int a, int b, int c, int d) {
        const int outer = saturate16(a + d), inner = saturate16(b + c);
        const int outerDifference = saturate16(a - d), innerDifference = saturate16(b - c);
        // Saturating only the end result would differ: with an outer difference of 20000 and an
        // inner one of -10000, the doubled term stops at 32767 and the output is 22767, although
        // the exact 30000 would fit in 16 bits.
        return std::array{saturate16(outer + inner), saturate16(saturate16(2 * outerDifference) + innerDifference),
                          saturate16(outer - inner), saturate16(outerDifference - saturate16(2 * innerDifference))};
    });
}

void saturatingInverse(int16_t* block) {
    saturatingPasses(block, [](int a, int b, int c, int d) {
        const int even = saturate16(a + c), evenDifference = saturate16(a - c);
        // The halves are taken by an arithmetic shift, which rounds down: -3 becomes -2, not -1.
        const int odd = saturate16(b + (d >> 1)), oddDifference = saturate16((b >> 1) - d);
        return std::array{saturate16(even + odd), saturate16(evenDifference + oddDifference),
                          saturate16(evenDifference - oddDifference), saturate16(even - odd)};
    });
    // The rounding sum saturates before the shift, so from 32736 upwards the result stays at 511
    // where the exact sum would give 512.
    for (int i = 0; i < 16; ++i) block[i] = static_cast<int16_t>(saturate16(block[i] + 32) >> 6);
}

// The multipliers of the forward quantiser by qp % 6, for a position with no, one or two odd coordinates.
constexpr int kMultipliers[6][3] = {{13107, 8066, 5243}, {11916, 7490, 4660}, {10082, 6554, 4194},
                                    {9362, 5825, 3647},  {8192, 5243, 3355},  {7282, 4559, 2893}};

// The SSE quantiser's rounding offset is a sixth of a step in 32-bit fixed point, and its levels saturate.
void quantiseBySixths(int16_t* block, int qp, int intra) {
    // qp from 0 to 51 gives shifts from 15 to 23: the multipliers repeat every six steps of qp
    // while the shift grows by one.
    const int shift = 15 + qp / 6;
    const auto sixth = static_cast<int64_t>((int64_t{1} << shift) * int64_t{0x2AAAAAAA} >> 32);
    // An intra block rounds by twice the truncated sixth, which may be less than a truncated
    // third: at a shift of 16 the sixth is 10922, so the offset is 21844 and not 21845.
    const int64_t offset = intra != 0 ? 2 * sixth : sixth;
    for (int i = 0; i < 16; ++i) {
        // Index 0 has no odd coordinate, index 4 (row 1, column 0) has one, index 5 (row 1, column
        // 1) has two.
        const int oddCoordinates = i % 2 + i / 4 % 2;
        const int64_t magnitude = std::abs(int{block[i]});
        const auto level = static_cast<int>(
            std::min<int64_t>((magnitude * kMultipliers[qp % 6][oddCoordinates] + offset) >> shift, INT16_MAX));
        // The sign returns after the rounding, so opposite values give opposite levels. At qp 0
        // and index 0, a 2 becomes (26214 + 5461) >> 15 = 0, but 1 with the intra offset of 10922;
        // a -2 then becomes -1.
        block[i] = static_cast<int16_t>(block[i] < 0 ? -level : level);
    }
}

// Coefficients of a real block, whose sums stay in 16 bits, or at the extremes of the type.
int16_t* coefficients(Trial& trial, int limit) { return trial.values<int16_t>(16, -limit, limit); }

auto inPlace(int limit) {
    // The closure holds a pointer into the trial's memory, so the trial must outlive the call.
    return [limit](BlockTransform* kernel, Trial& trial) {
        int16_t* block = coefficients(trial, limit);
        return [=] { kernel(block); };
    };
}

auto quantised(int limit) {
    return [limit](AvcQuantiser* kernel, Trial& trial) {
        int16_t* block = coefficients(trial, limit);
        const int qp = trial.random.between(0, 51);
        const int intra = trial.random.between(0, 1);
        return [=] { kernel(block, qp, intra); };
    };
}

auto residualAdded(int limit) {
    return [limit](ResidualAdder* kernel, Trial& trial) {
        const int stride = trial.random.between(4, 40);
        uint8_t* samples = trial.pixels(4, 4, stride);
        const int16_t* block = coefficients(trial, limit);
        return [=] { kernel(samples, stride, block); };
    };
}

auto dcAdded() {
    return [](DcAdder* kernel, Trial& trial) {
        const int stride = trial.random.between(4, 40);
        uint8_t* samples = trial.pixels(4, 4, stride);
        // One trial in four takes an end of the 16-bit type, which the moderate range would never
        // reach.
        const auto dc = static_cast<int16_t>(trial.random.oneIn(4) ? trial.oneOf({INT16_MIN, INT16_MAX})
                                                                   : trial.random.between(-2000, 2000));
        return [=] { kernel(samples, stride, dc); };
    };
}

// A residual of 9 bits per sample after a transform gain of 36.
constexpr int kResidualLimit = 255 * 2;
// Dequantised coefficients of a real stream, whose sums stay in 16 bits.
constexpr int kCoefficientLimit = 2048;

// ---- Interpolation ----

// The block and the samples that its filters reach, with the stride they share.
struct Reach {
    // `source` points at the sample that corresponds to the first one of `block`, inside a larger
    // area, so filters may step back from it. The template parameter Reach of the edge helpers
    // further down is a number and hides this type there.
    uint8_t* block;
    const uint8_t* source;
    int stride, height;
    Fraction fraction;
};

template <int Width>
Reach lumaReach(Trial& trial) {
    // The overread widens the rows only; the row count below has no such allowance, so a kernel
    // may read further to the right than its taps need, but not further down.
    constexpr int kColumns = kLumaTapsBefore + Width + kLumaTapsAfter + kInterpolationOverread;
    trial.useFixedInputs();
    // The heights are those that H.264 partitions of this width can have.
    const int height = Width == 4 ? trial.oneOf({4, 8}) : Width == 8 ? trial.oneOf({4, 8, 16}) : trial.oneOf({8, 16});
    const int stride = trial.random.between(kColumns, kColumns + 20);
    const int rows = kLumaTapsBefore + height + kLumaTapsAfter;
    const uint8_t* area = trial.pixels(kColumns, rows, stride);
    // Both fractions are counted through instead of drawn, so that all sixteen quarter-sample
    // positions get their turn.
    const Fraction fraction = {trial.every(0, 3), trial.every(0, 3)};
    return {trial.pixels(Width, height, stride), area + kLumaTapsBefore * stride + kLumaTapsBefore, stride, height,
            fraction};
}

template <int Width>
auto lumaPredicted(LumaPredictor* kernel, Trial& trial) {
    const Reach reach = lumaReach<Width>(trial);
    return [=] { kernel(reach.block, reach.source, reach.stride, reach.height, reach.fraction); };
}

template <int Width>
auto chromaPredicted(ChromaPredictor* kernel, Trial& trial) {
    trial.useFixedInputs();
    const int height = Width == 8 ? trial.oneOf({4, 8}) : trial.oneOf({2, 4, 8});
    const int stride = trial.random.between(Width + 1, Width + 20);
    ChromaBlocks blocks{};
    for (int plane = 0; plane < 2; ++plane) {
        // Bilinear prediction reads one sample to the right and one below, hence the extra column
        // and row; the target has neither.
        blocks.source[plane] = trial.pixels(Width + 1, height + 1, stride);
        blocks.target[plane] = trial.pixels(Width, height, stride);
    }
    const Fraction fraction = {trial.every(0, 7), trial.every(0, 7)};
    return [=] { kernel(blocks, stride, height, fraction); };
}

// ---- Edge filters ----

// Limits in the range of the standard's tables, at their ends as often as between.
EdgeLimits edgeLimits(Trial& trial) {
    // The random candidate in each list below is drawn even when another one is picked.
    EdgeLimits limits{};
    limits.alpha = static_cast<uint8_t>(trial.oneOf({0, 1, 4, 255, trial.random.between(0, 255)}));
    limits.beta = static_cast<uint8_t>(trial.oneOf({0, 1, 18, trial.random.between(0, 18)}));
    for (int8_t& tc0 : limits.tc0) {
        tc0 = static_cast<int8_t>(trial.oneOf({int{kUnfiltered}, 0, 1, 25, trial.random.between(0, 25)}));
    }
    return limits;
}

// A sample `distance` away from `from`, up or down, within the range.
int awayFrom(Trial& trial, int from, int distance) {
    const int up = from + distance;
    const int down = from - distance;
    // Near the ends of the range only one direction is open: 10 away from 250 is 240, and from 3
    // it is 13. If neither fits, the distance shrinks: 200 away from 100 gives 0.
    if (up > 255) return std::max(down, 0);
    if (down < 0) return up;
    return trial.random.oneIn(2) ? up : down;
}

// The samples of one line, p(Reach - 1) ... p0 q0 ... q(Reach - 1), with every step that a filter tests one or two
// levels from its limit, so that each test goes both ways.
template <int Reach>
std::array<int, 2 * Reach> lineAtTheLimits(Trial& trial, const EdgeLimits& limits) {
    // The filters ask whether a difference is below its limit. A limit of 4 yields 2, 3, 4 or 5,
    // two that pass and two that fail.
    const auto near = [&](int limit) { return std::max(0, limit + trial.random.between(-2, 1)); };
    std::array<int, 2 * Reach> line{};
    int& p0 = line[Reach - 1];
    int& q0 = line[Reach];
    p0 = trial.random.between(0, 255);
    // Half of the lines aim at alpha, the others at the tighter bound with which the strong luma
    // filter chooses its longer smoothing: for an alpha of 40 that is 12.
    q0 = awayFrom(trial, p0, near(trial.random.oneIn(2) ? limits.alpha : (limits.alpha >> 2) + 2));
    for (int k = 1; k < Reach; ++k) {
        // Distances count from p0 or q0, not from the neighbouring sample, because that is how the
        // filter compares them with beta.
        line[Reach - 1 - k] = awayFrom(trial, p0, near(limits.beta));
        line[Reach + k] = awayFrom(trial, q0, near(limits.beta));
    }
    return line;
}

// `lines` lines across an edge, each of 2 * Reach samples, laid along rows (a vertical edge) or down columns.
template <int Reach>
uint8_t* edgeArea(Trial& trial, Direction direction, int lines, int stride, const EdgeLimits& limits) {
    const int across = stepAcross(direction, stride);
    const int along = stepAlong(direction, stride);
    uint8_t* area =
        direction == kVerticalEdge ? trial.pixels(2 * Reach, lines, stride) : trial.pixels(lines, 2 * Reach, stride);
    // The first four of every eight trials keep the samples that the trial supplied; the other
    // four are overwritten with lines near the limits.
    if (trial.number() % 8 < 4) return area + Reach * across;
    for (int line = 0; line < lines; ++line) {
        const auto samples = lineAtTheLimits<Reach>(trial, limits);
        for (int k = 0; k < 2 * Reach; ++k) area[line * along + k * across] = static_cast<uint8_t>(samples[k]);
    }
    // The result points at q0 of the first line, with the p samples at negative steps across the
    // edge.
    return area + Reach * across;
}

auto lumaEdge(Direction direction) {
    return [=](LumaEdgeFilter* kernel, Trial& trial) {
        const EdgeLimits limits = edgeLimits(trial);
        // At least 16, since the lines of a horizontal edge lie side by side in one row.
        const int stride = trial.random.between(16, 40);
        uint8_t* edge = edgeArea<4>(trial, direction, 16, stride, limits);
        return [=] { kernel(edge, stride, limits); };
    };
}

auto chromaEdge(Direction direction) {
    return [=](ChromaEdgeFilter* kernel, Trial& trial) {
        const EdgeLimits limits = edgeLimits(trial);
        const int stride = trial.random.between(8, 40);
        // The two planes get samples of their own but share one set of limits.
        uint8_t* cb = edgeArea<2>(trial, direction, 8, stride, limits);
        uint8_t* cr = edgeArea<2>(trial, direction, 8, stride, limits);
        return [=] { kernel(cb, cr, stride, limits); };
    };
}

KERNEL_FAMILIES(h264) {
    family(KERNEL(avcForward4x4_generic), {KERNEL(avcForward4x4_sse)}, inPlace(kResidualLimit));
    // The same SSE member again, now over nearly the whole type, where the saturating model
    // decides. The range above keeps the portable version comparable: two passes with a gain of 6
    // each turn 510 into at most 18360.
    family(model(saturatingForward), {KERNEL(avcForward4x4_sse)}, inPlace(INT16_MAX));
    family(KERNEL(avcInverse4x4_generic), {KERNEL(avcInverse4x4_sse)}, inPlace(kCoefficientLimit));
    family(model(saturatingInverse), {KERNEL(avcInverse4x4_sse)}, inPlace(INT16_MAX));
    family(KERNEL(avcQuant4x4_generic), {}, quantised(kResidualLimit * 36));
    family(model(quantiseBySixths), {KERNEL(avcQuant4x4_sse)}, quantised(INT16_MAX));

    // These wrap alike at every level, so even the extremes of a damaged stream agree.
    family(KERNEL(avcAddResidual_generic), {KERNEL(avcAddResidual_sse), KERNEL(avcAddResidual_sse2)},
           residualAdded(INT16_MAX));
    // A draw over the whole type practically never has sixteen small values together, so the
    // ordinary range needs a family of its own.
    family(KERNEL(avcAddResidual_generic), {KERNEL(avcAddResidual_sse), KERNEL(avcAddResidual_sse2)},
           residualAdded(kCoefficientLimit));
    family(KERNEL(avcAddDc_generic), {KERNEL(avcAddDc_sse2)}, dcAdded());

    // The width in the set-up has to be that of the kernels, because it alone sizes the buffers.
    family(KERNEL(avcPredictLuma4_generic), {KERNEL(avcPredictLuma4_sse2)}, lumaPredicted<4>);
    family(KERNEL(avcPredictLuma8_generic), {KERNEL(avcPredictLuma8_sse2)}, lumaPredicted<8>);
    family(KERNEL(avcPredictLuma16_generic), {KERNEL(avcPredictLuma16_sse2)}, lumaPredicted<16>);
    family(KERNEL(avcPredictChroma2_generic), {}, chromaPredicted<2>);
    family(KERNEL(avcPredictChroma4_generic), {KERNEL(avcPredictChroma4_sse2)}, chromaPredicted<4>);
    family(KERNEL(avcPredictChroma8_generic), {KERNEL(avcPredictChroma8_sse2)}, chromaPredicted<8>);

    family(KERNEL(avcLumaEdgeV_generic), {KERNEL(avcLumaEdgeV_sse2)}, lumaEdge(kVerticalEdge));
    family(KERNEL(avcLumaEdgeH_generic), {KERNEL(avcLumaEdgeH_sse2)}, lumaEdge(kHorizontalEdge));
    family(KERNEL(avcStrongLumaEdgeV_generic), {KERNEL(avcStrongLumaEdgeV_sse2)}, lumaEdge(kVerticalEdge));
    family(KERNEL(avcStrongLumaEdgeH_generic), {KERNEL(avcStrongLumaEdgeH_sse2)}, lumaEdge(kHorizontalEdge));
    family(KERNEL(avcChromaEdgeV_generic), {KERNEL(avcChromaEdgeV_sse2)}, chromaEdge(kVerticalEdge));
    family(KERNEL(avcChromaEdgeH_generic), {KERNEL(avcChromaEdgeH_sse2)}, chromaEdge(kHorizontalEdge));
    family(KERNEL(avcStrongChromaEdgeV_generic), {KERNEL(avcStrongChromaEdgeV_sse2)}, chromaEdge(kVerticalEdge));
    family(KERNEL(avcStrongChromaEdgeH_generic), {KERNEL(avcStrongChromaEdgeH_sse2)}, chromaEdge(kHorizontalEdge));
}

}  // namespace
}  // namespace qumo::test
