/*
 * Transforms eight rows and then eight columns with one butterfly, whose passes differ only in
 * step and shifts. It folds eight values into sums of mirrored pairs for the even outputs and
 * differences for the odd ones.
 */
#include "encoder_kernels/fdct.h"

#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

using namespace fdct;

// (a x + b y) >> shift. Only values far beyond any residual wrap.
int weigh(int a, int x, int b, int y, int shift) {
    // Unsigned arithmetic makes an overflow wrap instead of being undefined, and the cast back to
    // int lets the shift keep the sign.
    return static_cast<int>(static_cast<uint32_t>(a) * x + static_cast<uint32_t>(b) * y) >> shift;
}

template <int Step, int EvenShift>
void butterfly(int16_t* values) {
    constexpr int kOddShift = EvenShift + kOddExtraShift;
    const auto sum = [=](int i) { return values[i * Step] + values[(7 - i) * Step]; };
    const auto difference = [=](int i) { return values[i * Step] - values[(7 - i) * Step]; };

    const int s0 = sum(0) + sum(3), s1 = sum(1) + sum(2);
    const int d0 = sum(0) - sum(3), d1 = sum(1) - sum(2);
    const int b0 = difference(0), b1 = difference(1), b2 = difference(2), b3 = difference(3);
    const int p = weigh(kOne, b3, kRootHalf, b1 - b2, kFirstStepShift);
    const int q = weigh(kOne, b0, kRootHalf, b1 + b2, kFirstStepShift);
    const int r = weigh(kOne, b3, -kRootHalf, b1 - b2, kFirstStepShift);
    const int t = weigh(kOne, b0, -kRootHalf, b1 + b2, kFirstStepShift);

    const int outputs[kBlockSize] = {
        weigh(kCos4, s0, kCos4, s1, EvenShift),  weigh(kCos1, q, kSin1, p, kOddShift),
        weigh(kCos2, d0, kSin2, d1, EvenShift),  weigh(kCos3, t, -kSin3, r, kOddShift),
        weigh(kCos4, s0, -kCos4, s1, EvenShift), weigh(kSin3, t, kCos3, r, kOddShift),
        weigh(kSin2, d0, -kCos2, d1, EvenShift), weigh(kSin1, q, -kCos1, p, kOddShift),
    };
    for (int i = 0; i < kBlockSize; ++i) values[i * Step] = static_cast<int16_t>(outputs[i]);
}

constexpr auto fdctRows = butterfly<1, kRowShift>;
constexpr auto fdctColumns = butterfly<kBlockSize, kColumnShift>;

// A flat block of 100 shows the scale: each row gives 1448 * 800 >> 8 = 4525 in its first value
// and zeros after it, and the first column then gives 1448 * 36200 >> 16 = 799, where exact
// arithmetic would give 800.
void transform(int16_t* block) {
    for (int y = 0; y < kBlockSize; ++y) fdctRows(block + y * kBlockSize);
    for (int x = 0; x < kBlockSize; ++x) fdctColumns(block + x);
}

}  // namespace

BlockTransform* const fdct8x8_generic = transform;

}  // namespace qumo::encoder
