/*
 * MMX-register versions of the transforms, the quantiser and the residual sum. The forward
 * transform is written here, with saturating sums, while the inverse comes from the shared
 * templates, saturating when it stands alone and wrapping when it feeds addRows. Every kernel must
 * end with Vec::leave, directly or through addRows, before floating-point code can run.
 */
#include "framework/simd/mmxext.h"
#include "h264/kernels/transforms_simd.h"
#include "h264/quantiser.h"

namespace qumo::h264 {
namespace {

using Vec = simd::MmxExt;

constexpr uint64_t kOneSixth = 0x2AAAAAAA;  // of 2^32

Vec twice(Vec a) { return addSatS16(a, a); }

// Sums and differences of the outer and inner rows are shared: 2a + b - c - 2d is twice (a - d)
// plus (b - c).
Rows<Vec> forwardColumns(Rows<Vec> rows) {
    const Vec outerSum = addSatS16(rows.a, rows.d);
    const Vec innerSum = addSatS16(rows.b, rows.c);
    const Vec outerDifference = subSatS16(rows.a, rows.d);
    const Vec innerDifference = subSatS16(rows.b, rows.c);
    return {addSatS16(outerSum, innerSum), addSatS16(twice(outerDifference), innerDifference),
            subSatS16(outerSum, innerSum), subSatS16(outerDifference, twice(innerDifference))};
}

// The same sums across the lanes of one row.
Vec forwardRow(Vec row) {
    const Vec reversed = simd::shuffle16<3, 2, 1, 0>(row);
    // Pairs sums with differences: a+d, a-d, b+c, b-c. The mask then doubles only the differences.
    // For 1, 2, 3, 4 the terms are 5, -3, 5, -1 and the result is 10, -7, 0, -1.
    const Vec terms = zipLow16(addSatS16(row, reversed), subSatS16(row, reversed));
    const Vec doubled = addSatS16(terms, terms & simd::splatPair16<Vec>(0, -1));
    return zipLow32(addSatS16(doubled, zipHigh32(terms, terms)), subSatS16(terms, zipHigh32(doubled, doubled)));
}

}  // namespace

void avcForward4x4_sse(int16_t* block) {
    const Rows<Vec> rows = Rows<Vec>::load(block);
    forwardColumns({forwardRow(rows.a), forwardRow(rows.b), forwardRow(rows.c), forwardRow(rows.d)}).store(block);
    Vec::leave();
}

void avcInverse4x4_sse(int16_t* block) {
    inverseTransform<Overflow::Saturate, Vec>(block).store(block);
    Vec::leave();
}

void avcQuant4x4_sse(int16_t* block, int qp, int intra) {
    const int shift = kQuantShift + qp / kQpPerOctave;
    // Gives 2^shift / 6 rounded down without a division; a shift of 15 gives 5461. The product
    // needs the 64 bits of kOneSixth.
    const auto sixth = static_cast<int32_t>(kOneSixth << shift >> 32);
    const Vec offset = Vec::splat32(intra != 0 ? 2 * sixth : sixth);
    for (int i = 0; i < 16; i += 4) {
        const Vec values = Vec::load(block + i);
        const Vec multipliers = Vec::load(&kQuantMultipliers.rows[qp % kQpPerOctave][i]);
        // Negating -32768 wraps to the same bits, which the unsigned high multiplication below
        // reads correctly as 32768.
        const Vec magnitudes = maxS16(values, sub16(Vec::zero(), values));
        const Vec low = mulLow16(magnitudes, multipliers);
        const Vec high = mulHighU16(magnitudes, multipliers);
        // Zipping the low and high halves forms the 32-bit products, two per vector, which are
        // rounded, shifted and packed back into four levels.
        const Vec levels = packS16(shiftRightU32(add32(zipLow16(low, high), offset), shift),
                                   shiftRightU32(add32(zipHigh16(low, high), offset), shift));
        // The shift by 15 gives all ones for negative values, which marks the levels that get
        // their sign back.
        simd::negateWhere16(levels, shiftRightS16(values, 15)).store(block + i);
    }
    Vec::leave();
}

void avcAddResidual_sse(uint8_t* samples, int stride, const int16_t* block) {
    addRows(samples, stride, inverseTransform<Overflow::Wrap, Vec>(block));
}

}  // namespace qumo::h264
