// The older family's code tables. Their rows are the text files in tables/, which the build checks and compiles in.
#pragma once

#include <cstdint>
#include <span>

#include "framework/code_table.h"
#include "mpeg4/tables/coefficient_codes.h"

namespace qumo::family311 {

inline constexpr int kIndexBits = 9;

template <class Symbol>
struct CodeTable {
    CodeLookup<Symbol, kIndexBits> lookup;
    std::span<const CodeRow<Symbol>> rows;
};

// In half samples, -32 to 31.
struct VectorDifference {
    int8_t x;
    int8_t y;

    constexpr bool operator==(const VectorDifference&) const = default;
};

inline constexpr VectorDifference kVectorEscape = {INT8_MIN, 0};

// Also the smallest magnitude that has no code of its own.
inline constexpr uint8_t kDcEscape = 119;

// The code of mpeg4::kEscapeEvent is the prefix of all three escapes.
struct CoefficientSet {
    CodeTable<mpeg4::CoefficientEvent> codes;
    mpeg4::EscapeOffsets offsets;
};

// Any bits begin a code of these two.
extern const CodeTable<uint8_t> kMacroblockTableP, kMacroblockTableI;

extern const CodeTable<uint8_t> kDcLumaA, kDcLumaB, kDcChromaA, kDcChromaB;
extern const CodeTable<VectorDifference> kMv0, kMv1;
extern const CoefficientSet kSetL0, kSetL1, kSetL2;  // intra luma
extern const CoefficientSet kSetC0, kSetC1, kSetC2;  // intra chroma, and inter

}  // namespace qumo::family311
