// The arithmetic that the range encoder and decoder must agree on.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

namespace qumo::converter {

inline constexpr int kProbabilityBits = 16;
inline constexpr uint32_t kCertainty = 1U << kProbabilityBits;

// That a decision is 0, in units of 1 / kCertainty. Never 0.
using Probability = uint16_t;

// How far a probability moves towards each decided value, in the same units.
using AdaptationRate = uint32_t;

// The frequencies of the symbols 0, 1, 2 and so on. None is 0, and they sum to kCertainty.
using SymbolModel = std::span<const uint16_t>;

// The coding interval is doubled until it is this many bits wide.
inline constexpr int kMinRangeBits = 31;

// A segment ends with the bits that single out a value inside its last interval.
inline constexpr int kClosingBits = 3;

constexpr int doublingsFor(uint32_t range) { return std::max(0, std::countl_zero(range) - (32 - kMinRangeBits)); }

// The less probable value owns the lower part of the interval.
constexpr bool lessProbableValue(Probability p) { return p > kCertainty / 2; }

constexpr uint32_t lessProbableWidth(Probability p, uint32_t range) {
    return std::min<uint32_t>(p, kCertainty - p) * (range >> kProbabilityBits);
}

constexpr Probability adapted(Probability p, bool value, AdaptationRate rate) {
    const uint32_t weighted = p * (kCertainty - rate) + (value ? 0 : rate * kCertainty) + kCertainty / 2;
    return static_cast<Probability>(std::max<uint32_t>(weighted >> kProbabilityBits, 1));
}

}  // namespace qumo::converter
