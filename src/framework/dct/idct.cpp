/*
 * Computes the 8x8 inverse DCTs in portable C++ and picks the kernels for a decoder's table by
 * processor flags. The MPEG-4 path transforms eight rows into a local array and then its eight
 * columns, and the put variant clamps the result to bytes. The Chen-Wang path runs one template
 * twice, with the shifts of each pass as its parameter. Where the MPEG-4 path saturates its 16-bit
 * results, the Chen-Wang path wraps them.
 */
#include "framework/dct/idct.h"

#include "framework/dct/idct_constants.h"
#include "framework/saturate.h"

namespace qumo {
namespace {

using namespace idct;

// Hostile coefficients overflow 32 bits, and the transforms are defined to wrap: sums are formed unsigned.
int32_t shiftRight(uint32_t wrapped, int bits) { return static_cast<int32_t>(wrapped) >> bits; }

void transformRow(const int16_t* x, const RowPass& pass, int16_t* y) {
    for (int n = 0; n < 4; ++n) {
        uint32_t even = pass.rounding;
        uint32_t odd = 0;
        // Inputs k and k + 4 have the same parity, so each weight pair feeds one of the two sums.
        // A product of two 16-bit values fits an int, and only the unsigned sum can wrap.
        for (int k = 0; k < 8; ++k) (k % 2 == 0 ? even : odd) += pass.weights[k % 4][n][k / 4] * x[k];
        y[n] = saturateS16(shiftRight(even + odd, kRowShift));
        y[7 - n] = saturateS16(shiftRight(even - odd, kRowShift));
    }
}

// Saturating sums depend on their order: 30000 + 10000 - 10000 gives 22767 from left to right, but
// 30000 if the last two are added first. Regrouping the sums below can therefore change results.
int add(int a, int b) { return saturateS16(a + b); }
int sub(int a, int b) { return saturateS16(a - b); }
int mulHigh(int a, int factor) { return a * factor >> 16; }

void transformColumn(const int16_t* in, int16_t* out) {
    const auto x = [in](int row) { return in[8 * row]; };

    // tan(3 pi/16) * 65536 is about 43790, too large for a signed 16-bit factor. The factor is
    // stored less one, and the input is added back.
    const int tm35 = sub(add(mulHigh(x(3), kTan3MinusOne), x(3)), x(5));
    const int tp35 = add(add(mulHigh(x(5), kTan3MinusOne), x(3)), x(5));
    const int tp17 = add(mulHigh(x(7), kTan1), x(1));
    const int tm17 = sub(mulHigh(x(1), kTan1), x(7));
    const int t1 = sub(tp17, tp35);
    const int t2 = add(tm17, tm35);
    // The factor is half the cosine, again to fit 16 bits, and the product is doubled afterwards:
    // 100 gives 35, then 70.
    const int odd[4] = {add(tp17, tp35), 2 * mulHigh(add(t1, t2), kHalfCos4), 2 * mulHigh(sub(t1, t2), kHalfCos4),
                        sub(tm17, tm35)};

    const int tm26 = sub(mulHigh(x(2), kTan2), x(6));
    const int tp26 = add(mulHigh(x(6), kTan2), x(2));
    const int tp04 = add(x(0), x(4));
    const int tm04 = sub(x(0), x(4));
    const int even[4] = {add(tp04, tp26), add(tm04, tm26), sub(tm04, tm26), sub(tp04, tp26)};

    for (int n = 0; n < 4; ++n) {
        // The saturated sum shifted by 6 lies in -512 to 511, so the cast loses nothing.
        out[8 * n] = static_cast<int16_t>(add(even[n], odd[n]) >> kColumnShift);
        out[8 * (7 - n)] = static_cast<int16_t>(sub(even[n], odd[n]) >> kColumnShift);
    }
}

// Both pointers may name the same block, because all rows are read before a sample is written. A
// lone first coefficient of 8 gives (65536 + 8 * 16384) >> 11 = 96 across row 0, and 1 in every
// sample.
void transform(const int16_t* coefficients, int16_t* samples) {
    int16_t rows[64];
    for (int row = 0; row < 8; ++row) transformRow(coefficients + 8 * row, kRowPasses[row], rows + 8 * row);
    for (int column = 0; column < 8; ++column) transformColumn(rows + column, samples + column);
}

// Transforms the eight values `step` apart at `in` into the column at `out`. Only the second pass cuts the values
// of its last rotation to kDiagonalBits.
template <const ChenWangPass& Pass>
void chenWang(const int16_t* in, int step, int16_t* out) {
    const auto c = [=](int k) { return static_cast<uint32_t>(in[k * step]); };
    const auto scaled = [](uint32_t product) -> uint32_t {
        // A shift of 3 adds 4 for rounding. A shift of 0 adds nothing and leaves the product as it
        // is.
        return shiftRight(product + (1 << Pass.rotationShift >> 1), Pass.rotationShift);
    };
    const auto diagonal = [](uint32_t value) -> uint32_t {
        // Keeps the low 23 bits and extends their sign, so 4194304 turns into -4194304.
        if (&Pass == &kSecondPass) value = shiftRight(value << (32 - kDiagonalBits), 32 - kDiagonalBits);
        return shiftRight(kInverseSqrt2 * value + 128, 8);
    };

    const uint32_t p17 = scaled(kW1 * c(1) + kW7 * c(7));
    const uint32_t m17 = scaled(kW7 * c(1) - kW1 * c(7));
    const uint32_t p35 = scaled(kW5 * c(5) + kW3 * c(3));
    const uint32_t m35 = scaled(kW3 * c(5) - kW5 * c(3));
    const uint32_t odd[4] = {p17 + p35, diagonal(p17 - p35 + (m17 - m35)), diagonal(p17 - p35 - (m17 - m35)),
                             m17 + m35};

    const uint32_t p26 = scaled(kW2 * c(2) + kW6 * c(6));
    const uint32_t m26 = scaled(kW6 * c(2) - kW2 * c(6));
    // Added to the even part only, which reaches all eight outputs through the sums and
    // differences below.
    const uint32_t rounding = 1 << (Pass.outputShift - 1);
    const uint32_t p04 = ((c(0) + c(4)) << Pass.inputShift) + rounding;
    const uint32_t m04 = ((c(0) - c(4)) << Pass.inputShift) + rounding;
    const uint32_t even[4] = {p04 + p26, m04 + m26, m04 - m26, p04 - p26};

    for (int n = 0; n < 4; ++n) {
        // Keeps the low 16 bits of a result that does not fit.
        out[8 * n] = static_cast<int16_t>(shiftRight(even[n] + odd[n], Pass.outputShift));
        out[8 * (7 - n)] = static_cast<int16_t>(shiftRight(even[n] - odd[n], Pass.outputShift));
    }
}

}  // namespace

void idct8x8_generic(int16_t* block) { transform(block, block); }

void idctPut8x8_generic(const int16_t* block, uint8_t* dst, int stride) {
    int16_t samples[64];
    transform(block, samples);
    for (int y = 0; y < 8; ++y) {
        // The stride counts bytes from one row of samples to the next.
        for (int x = 0; x < 8; ++x) dst[y * stride + x] = saturateU8(samples[8 * y + x]);
    }
}

void idctChenWang8x8_generic(int16_t* block) {
    int16_t columns[64];
    for (int column = 0; column < 8; ++column) chenWang<kFirstPass>(block + column, 8, columns + column);
    // Reads rows but writes columns, which transposes the block. The separate array is needed
    // because writing a column in place would overwrite rows not yet read.
    for (int row = 0; row < 8; ++row) chenWang<kSecondPass>(columns + 8 * row, 1, block + row);
}

// Later assignments win, so SSE2 replaces MMX, and the portable kernels set first leave no entry
// empty whatever the flags.
void installIdctKernels(DecoderDspTable& table, CpuFlags flags) {
    table.idct8x8 = idct8x8_generic;
    table.idctChenWang8x8 = idctChenWang8x8_generic;
    table.idctPut8x8 = idctPut8x8_generic;
    if (flags & CPU_MMX) {
        table.idct8x8 = idct8x8_mmx;
        table.idctChenWang8x8 = idctChenWang8x8_mmx;
        table.idctPut8x8 = idctPut8x8_mmx;
    }
    if (flags & CPU_SSE2) {
        table.idct8x8 = idct8x8_sse2;
        table.idctChenWang8x8 = idctChenWang8x8_sse2;
        table.idctPut8x8 = idctPut8x8_sse2;
    }
}

}  // namespace qumo
