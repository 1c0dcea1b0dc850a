// The half-sample chroma vector of a macroblock, from its luma vectors. Quarter-sample encoders differ in how they
// round it, and each kind of macroblock has its own history.
#pragma once

#include <array>
#include <cstdlib>

#include "mpeg4/core/decoder_state.h"

namespace qumo::mpeg4 {

// Applies `operation` to x and y independently and narrows each result to 16 bits.
template <class Operation>
constexpr MotionVector eachComponent(MotionVector vector, Operation operation) {
    return {static_cast<int16_t>(operation(vector.x)), static_cast<int16_t>(operation(vector.y))};
}

// Any fraction of a sample becomes a half.
constexpr MotionVector halveToOdd(MotionVector vector) {
    // The lost low bit is put back into the result, so 1, 2 and 3 all give 1, while 4 gives 2.
    return eachComponent(vector, [](int v) { return v >> 1 | (v & 1); });
}

// Differs from halveDown only for odd negative values: -3 becomes -1 here and -2 there.
constexpr MotionVector halveTowardZero(MotionVector vector) {
    return eachComponent(vector, [](int v) { return v / 2; });
}

constexpr MotionVector halveDown(MotionVector vector) {
    return eachComponent(vector, [](int v) { return v >> 1; });
}

// The mean of four half-sample vectors, by the standard's rounding of sixteenths.
inline MotionVector chromaOfFour(const MotionRecord& vectors) {
    static constexpr std::array<uint8_t, 16> kSixteenths{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    const auto round = [](int sum) {
        // The magnitude is rounded and the sign restored afterwards, so opposite sums give
        // opposite vectors. A sum of 35 is 2 * 2 + kSixteenths[3] = 5, and -35 gives -5.
        const int size = std::abs(sum) / 16 * 2 + kSixteenths[std::abs(sum) % 16];
        return static_cast<int16_t>(sum < 0 ? -size : size);
    };
    return {round(vectors[0].x + vectors[1].x + vectors[2].x + vectors[3].x),
            round(vectors[0].y + vectors[1].y + vectors[2].y + vectors[3].y)};
}

inline MotionVector chromaVectorP(const DecoderState& state, MotionVector luma) {
    static constexpr std::array<uint8_t, 8> kEighths{0, 0, 1, 1, 1, 1, 1, 2};
    if (!state.vol.quarterSample) return halveToOdd(luma);
    // The order of these tests matters: if both workarounds are set, this one wins.
    if (state.encoder.has(Workaround::OldQuarterSample)) return halveToOdd(halveToOdd(luma));
    if (state.encoder.has(Workaround::TruncatedChromaVector)) return halveToOdd(halveTowardZero(luma));
    // The shift floors and the mask gives the matching non-negative eighth, so negative values use
    // the same table: -3 is -1 * 2 + kEighths[5] = -1, and 11 is 1 * 2 + kEighths[3] = 3.
    return eachComponent(luma, [](int v) { return (v >> 3) * 2 + kEighths[v & 7]; });
}

inline MotionVector chromaVectorP(const DecoderState& state, MotionRecord luma) {
    if (state.vol.quarterSample) {
        const bool truncated = state.encoder.has(Workaround::TruncatedChromaVector4V);
        // Quarter-sample vectors are brought to half samples one by one before the sum, since
        // chromaOfFour expects half samples. `luma` is a by-value copy, so the caller's vectors
        // stay as they are.
        for (MotionVector& vector : luma) vector = truncated ? halveTowardZero(vector) : halveDown(vector);
    }
    return chromaOfFour(luma);
}

// No workaround is consulted for field vectors. A quarter-sample 6 goes to 3 and then to 1.
inline MotionVector chromaFieldVectorP(const DecoderState& state, MotionVector luma) {
    return halveToOdd(state.vol.quarterSample ? halveToOdd(luma) : luma);
}

inline MotionVector chromaVectorB(const DecoderState& state, MotionVector luma) {
    if (!state.vol.quarterSample) return halveToOdd(luma);
    // Unlike the P case, the regular path has no table of eighths but halves twice. A component of
    // 1 stays 1 that way, and becomes 0 when the workaround truncates it first.
    return halveToOdd(state.encoder.has(Workaround::TruncatedChromaVectorB) ? halveTowardZero(luma) : halveToOdd(luma));
}

inline MotionVector chromaVectorB(const DecoderState& state, MotionRecord luma) {
    if (!state.vol.quarterSample) return chromaOfFour(luma);
    // Here the mean is taken first and halved afterwards; with the workaround each vector is
    // halved before the mean. Four components of 1 give 1 by the first order and 0 by the second.
    if (!state.encoder.has(Workaround::TruncatedChromaVectorB)) return halveToOdd(chromaOfFour(luma));
    for (MotionVector& vector : luma) vector = halveTowardZero(vector);
    return chromaOfFour(luma);
}

// The first halving truncates where the P version keeps the fraction, so a quarter-sample 1 gives
// 0 here and 1 there.
inline MotionVector chromaFieldVectorB(const DecoderState& state, MotionVector luma) {
    return halveToOdd(state.vol.quarterSample ? halveTowardZero(luma) : luma);
}

}  // namespace qumo::mpeg4
