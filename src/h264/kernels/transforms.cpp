/*
 * Portable scalar versions of the transforms, the quantiser and the residual sums. One template
 * runs a four-point transform in place over a block; the inverse kernel adds the final rounding,
 * and avcAddResidual_generic runs that kernel on a copy, as its input is const.
 */
#include "h264/kernels/transforms.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "framework/saturate.h"
#include "h264/quantiser.h"

namespace qumo::h264 {
namespace {

using Line = std::array<int, 4>;

Line forward(int a, int b, int c, int d) {
    return {a + b + c + d, 2 * a + b - c - 2 * d, a - b - c + d, a - 2 * b + 2 * c - d};
}

Line inverse(int a, int b, int c, int d) {
    const int odd = b + (d >> 1);
    const int oddDifference = (b >> 1) - d;
    return {a + c + odd, a - c + oddDifference, a - c - oddDifference, a + c - odd};
}

// The rows, then the columns.
template <Line Transform(int, int, int, int)>
void transformBlock(int16_t* block) {
    const auto transformLine = [](int16_t* values, int step) {
        // All four values are read before any is written, so a line can replace itself. The sums
        // are ints and wrap only when stored.
        const Line line = Transform(values[0], values[step], values[2 * step], values[3 * step]);
        for (int i = 0; i < 4; ++i) values[i * step] = static_cast<int16_t>(line[i]);
    };
    // The halving shifts in inverse round down, so swapping the two passes can change the result.
    for (int y = 0; y < 4; ++y) transformLine(block + 4 * y, 1);
    for (int x = 0; x < 4; ++x) transformLine(block + x, 4);
}

// Rounds to the nearest, halves upwards: 32 gives 1, while 31 and -32 give 0.
int roundResidual(int value) { return (value + kResidualRounding) >> kResidualShift; }

}  // namespace

void avcForward4x4_generic(int16_t* block) { transformBlock<forward>(block); }

void avcInverse4x4_generic(int16_t* block) {
    transformBlock<inverse>(block);
    for (int i = 0; i < 16; ++i) block[i] = static_cast<int16_t>(roundResidual(block[i]));
}

void avcQuant4x4_generic(int16_t* block, int qp, int intra) {
    const int shift = kQuantShift + qp / kQpPerOctave;
    // A third of a step for intra and a sixth for inter, so that small inter values more often
    // become 0.
    const int offset = (1 << shift) / (intra != 0 ? 3 : 6);
    for (int i = 0; i < 16; ++i) {
        const int level = (std::abs(block[i]) * kQuantMultipliers.rows[qp % kQpPerOctave][i] + offset) >> shift;
        block[i] = static_cast<int16_t>(block[i] < 0 ? -level : level);
    }
}

void avcAddResidual_generic(uint8_t* samples, int stride, const int16_t* block) {
    int16_t residual[16];
    std::copy_n(block, 16, residual);
    avcInverse4x4_generic(residual);
    for (int y = 0; y < 4; ++y, samples += stride) {
        for (int x = 0; x < 4; ++x) samples[x] = saturateU8(samples[x] + residual[4 * y + x]);
    }
}

void avcAddDc_generic(uint8_t* samples, int stride, int16_t dc) {
    // Both passes carry a lone DC unchanged to all 16 positions, so rounding it once is exact: 64
    // adds 1 to each sample.
    const int residual = roundResidual(dc);
    for (int y = 0; y < 4; ++y, samples += stride) {
        for (int x = 0; x < 4; ++x) samples[x] = saturateU8(samples[x] + residual);
    }
}

}  // namespace qumo::h264
