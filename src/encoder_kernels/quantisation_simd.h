// The SIMD families of quantisation.h. Magnitudes are unsigned 16-bit lanes, so that -32768 has one.
#pragma once

#include "encoder_kernels/quantisation.h"
#include "encoder_kernels/quantiser_steps.h"
#include "encoder_kernels/vector_block.h"

namespace qumo::encoder {
namespace {

// The product keeps its high 16 bits, so multiplying by about 65536 / 2q divides by 2q. For q = 5
// the reciprocal is 6553 + 1 = 6554, and a numerator of 98 gives 642292 >> 16 = 9. Numerators are
// read as unsigned, so the whole 16-bit range is accepted.
template <class Vec>
Vec divideByStep(Vec numerators, int q) {
    return mulHighU16(numerators, Vec::splat16(QuantReciprocalTable.of[q]));
}

// Plain MMX multiplies as signed. The reciprocal of q = 1 does not fit that, and a top bit needs making up for.
inline Mmx divideByStep(Mmx numerators, int q) {
    // Half of 65536 plus 1 is 32769, one above what the signed multiply can hold above zero, but
    // dividing by 2 is a plain shift.
    if (q == 1) return shiftRightU16(numerators, 1);
    const Mmx reciprocal = Mmx::splat16(ReciprocalTable16.of[q]);
    // A lane with its top bit set is read as 65536 too small, which leaves the high half short by
    // exactly one reciprocal. For q = 2 and 32768, the product gives -8193, and adding 16385 makes
    // it 8192.
    return add16(mulHighS16(numerators, reciprocal), shiftRightS16(numerators, 15) & reciprocal);
}

// A zero lane becomes all ones, which serves both as a mask and as -1 for counting.
template <class Vec>
Vec isZero(Vec values) {
    return equal16(values, Vec::zero());
}

// Replaces the magnitudes at each index by what `map` makes of them, and keeps their signs. Returns how many of the
// results are not zero.
template <class Vec, class Map>
[[gnu::always_inline]] inline uint32_t mapMagnitudes(int16_t* block, Map map) {
    Vec zeros = Vec::zero();
    for (int i = 0; i < kBlockValues; i += kWords<Vec>) {
        const Vec values = Vec::load(block + i);
        // All ones in negative lanes and zero elsewhere, so the same mask takes the sign off and
        // later puts it back.
        const Vec negative = shiftRightS16(values, 15);
        const Vec results = map(negateWhere16(values, negative), i);
        negateWhere16(results, negative).store(block + i);
        // Subtracting -1 counts the zeros lane by lane. A lane takes part once per step, so its
        // count stays far below 16 bits.
        zeros = sub16(zeros, isZero(results));
    }
    return kBlockValues - sumLanesU16(zeros);
}

// Runs a quantiser over all of an intra block, with a zero in the place of the DC.
template <class Quantise>
uint32_t quantiseIntra(int16_t* block, int dcScaler, Quantise quantise) {
    // The DC is read before its place is cleared, and its level is written only after `quantise`
    // has run over the block. Otherwise it would be quantised as an AC value and counted.
    const int16_t dc = quantiseDc(block[0], dcScaler);
    block[0] = 0;
    const uint32_t count = quantise();
    block[0] = dc;
    return count;
}

// A negative bias raises the magnitude, and a positive one lowers it but stops at zero instead of
// wrapping. With q = 5 and bias 2, a magnitude of 100 becomes 98 and then level 9.
template <class Vec>
[[gnu::always_inline]] inline Vec levelsH263(Vec magnitudes, int q, int bias) {
    const Vec raised = add16(magnitudes, Vec::splat16(bias < 0 ? -bias : 0));
    const Vec numerators = subSatU16(raised, Vec::splat16(bias < 0 ? 0 : bias));
    // Even 32768 + 128 divided by 2 is 16448, so a quotient never looks negative to the signed
    // minimum.
    return minS16(divideByStep(numerators, q), Vec::splat16(kMaxCoefficient));
}

// Level 9 at q = 5 gives 90 + 5 = 95. The mask keeps level 0 at 0, which would otherwise come out
// as the offset.
template <class Vec>
Vec reconstructH263(Vec levels, int q) {
    return andNot(add16(mulLow16(levels, Vec::splat16(2 * q)), Vec::splat16(reconstructionOffset(q))), isZero(levels));
}

template <class Vec>
uint32_t quantInterH263(int16_t* block, uint8_t q, int8_t bias) {
    return mapMagnitudes<Vec>(block, [=](Vec magnitudes, int) { return levelsH263(magnitudes, q, bias); });
}

template <class Vec>
uint32_t quantIntraH263(int16_t* block, uint8_t q, uint8_t dcScaler) {
    return quantiseIntra(block, dcScaler, [=] { return quantInterH263<Vec>(block, q, 0); });
}

template <class Vec>
uint32_t quantInterH263Dist(int16_t* block, uint8_t q, int8_t bias) {
    Vec distortion = Vec::zero();
    for (int i = 0; i < kBlockValues; i += kWords<Vec>) {
        const Vec magnitudes = abs16(Vec::load(block + i));
        const Vec levels = levelsH263(magnitudes, q, bias);
        levels.store(block + i);
        const Vec errors = sub16(magnitudes, reconstructH263(levels, q));
        // Errors up to 181 have squares that fit a signed lane. Multiplying by 1 only widens the
        // squares and adds neighbours into 32-bit sums.
        distortion = add32(distortion, mulAddPairs(mulLow16(errors, errors), Vec::splat16(1)));
    }
    return sumLanes32(distortion);
}

// At q = 5 the bias is 2; at q = 1 the half would be 0, so 1 is taken.
template <class Vec>
uint32_t quantInterH263DistOwnBias(int16_t* block, uint8_t q, int8_t /*bias*/) {
    return quantInterH263Dist<Vec>(block, q, static_cast<int8_t>(q < 2 ? 1 : q / 2));
}

template <class Vec>
void dequantInterH263(int16_t* block, uint8_t q) {
    mapMagnitudes<Vec>(block, [=](Vec levels, int) { return reconstructH263(levels, q); });
}

template <class Vec>
void dequantIntraH263(int16_t* block, uint8_t q, uint8_t dcScaler) {
    // Must be computed first, as the call below rewrites all 64 values, the DC among them.
    const auto dc = static_cast<int16_t>(block[0] * dcScaler);
    dequantInterH263<Vec>(block, q);
    block[0] = dc;
}

template <class Vec>
uint32_t countNonZero(const int16_t* block) {
    Vec zeros = Vec::zero();
    for (int i = 0; i < kBlockValues; i += kWords<Vec>) zeros = sub16(zeros, isZero(Vec::load(block + i)));
    return kBlockValues - sumLanesU16(zeros);
}

// As mapMagnitudes, by the MPEG kernels' rules: -32768 counts as 32767, 11 bits of a result are kept, and 0 stays 0.
template <class Vec, class Map>
[[gnu::always_inline]] inline uint32_t mapMpegMagnitudes(int16_t* block, Map map) {
    return mapMagnitudes<Vec>(block, [=](Vec magnitudes, int i) {
        // Only 32768 has the top bit set, so only it gets -1 added and becomes 32767.
        const Vec limited = add16(magnitudes, shiftRightS16(magnitudes, 15));
        // The zero test looks at the input, because a map that adds rounding or a half step can
        // make something out of 0.
        return andNot(map(limited, i) & Vec::splat16(kMaxCoefficient), isZero(magnitudes));
    });
}

template <class Vec>
uint32_t quantiseMpeg(int16_t* block, const uint16_t* add, const uint16_t* mul, int q, int rounding) {
    return mapMpegMagnitudes<Vec>(block, [=](Vec magnitudes, int i) {
        // Magnitudes up to 2047 fit after the shift, as 2047 * 32 = 65504. With an `add` of 8 and
        // a `mul` of 4096, 100 becomes 3208 and then 200; at q = 5 with rounding 4 that is 204 /
        // 10, level 20.
        const Vec scaled = addSatU16(shiftLeft16(magnitudes, kMagnitudeFractionBits), Vec::load(add + i));
        return divideByStep(addSatU16(mulHighU16(scaled, Vec::load(mul + i)), Vec::splat16(rounding)), q);
    });
}

template <class Vec>
uint32_t quantIntraMpeg(int16_t* block, const uint16_t* add, const uint16_t* mul, uint8_t q, uint8_t dcScaler) {
    return quantiseIntra(block, dcScaler, [=] { return quantiseMpeg<Vec>(block, add, mul, q, intraRounding(q)); });
}

template <class Vec>
uint32_t quantInterMpeg(int16_t* block, const uint16_t* add, const uint16_t* mul, uint8_t q) {
    return quantiseMpeg<Vec>(block, add, mul, q, 0);
}

// `dc` is an intra block's, which the caller has taken out; it counts in the mismatch control.
template <class Vec>
void dequantiseMpeg(int16_t* block, const uint16_t* matrix, int q, int halfSteps, int dc) {
    mapMpegMagnitudes<Vec>(block, [=](Vec levels, int i) {
        // Twice the level, plus the half step of an inter block. Level 3 with a matrix entry of 16
        // and q = 5 gives 7 * 80 >> 4 = 35 for inter and 6 * 80 >> 4 = 30 for intra.
        const Vec steps = add16(add16(levels, levels), Vec::splat16(halfSteps));
        return shiftRightU16(mulLow16(steps, mulLow16(Vec::load(matrix + i), Vec::splat16(q))), kMatrixFractionBits);
    });
    // The lowest bit of the XOR of all values is the parity of their sum, whatever their signs. If
    // the sum is even, flipping the last coefficient's lowest bit makes it odd. This has to read
    // the block after the map has stored its results.
    Vec parities = Vec::fromInt(dc & 1);
    for (int i = 0; i < kBlockValues; i += kWords<Vec>) parities = parities ^ Vec::load(block + i);
    if (sumLanesU16(parities) % 2 == 0) block[kBlockValues - 1] ^= 1;
}

template <class Vec>
void dequantIntraMpeg(int16_t* block, const uint16_t* matrix, uint8_t q, uint8_t dcScaler) {
    const auto dc = static_cast<int16_t>(block[0] * dcScaler);
    // The DC is already in the parity through the argument, so its place must hold zero or it
    // would count twice.
    block[0] = 0;
    dequantiseMpeg<Vec>(block, matrix, q, 0, dc);
    block[0] = dc;
}

template <class Vec>
void dequantInterMpeg(int16_t* block, const uint16_t* matrix, uint8_t q) {
    // No DC is passed, since in an inter block the first coefficient is still in place and counted
    // with the rest.
    dequantiseMpeg<Vec>(block, matrix, q, 1, 0);
}

}  // namespace
}  // namespace qumo::encoder
