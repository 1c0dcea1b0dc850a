/*
 * Builds the family's code tables during compilation by joining each set of rows with a lookup
 * derived from it. The coefficient sets add the offsets that belong to the same rows.
 */
#include "family311/code_tables.h"

#include "family311/code_rows.h"

namespace qumo::family311 {
namespace {

// Rows is a reference to an array, so Rows->symbol names the member of its first row and supplies
// the symbol type.
template <const auto& Rows>
constexpr CodeTable<decltype(Rows->symbol)> kTableOf = {kCodeLookup<Rows, kIndexBits>, Rows};

}  // namespace

// A constexpr variable has internal linkage by default; the extern declarations in the header give
// these definitions external linkage.
constexpr CodeTable<uint8_t> kMacroblockTableP = kTableOf<kMacroblockPRows>;
constexpr CodeTable<uint8_t> kMacroblockTableI = kTableOf<kMacroblockIRows>;

constexpr CodeTable<uint8_t> kDcLumaA = kTableOf<kDcLumaARows>;
constexpr CodeTable<uint8_t> kDcLumaB = kTableOf<kDcLumaBRows>;
constexpr CodeTable<uint8_t> kDcChromaA = kTableOf<kDcChromaARows>;
constexpr CodeTable<uint8_t> kDcChromaB = kTableOf<kDcChromaBRows>;

constexpr CodeTable<VectorDifference> kMv0 = kTableOf<kMv0Rows>;
constexpr CodeTable<VectorDifference> kMv1 = kTableOf<kMv1Rows>;

constexpr CoefficientSet kSetL0 = {kTableOf<kL0Rows>, kL0Offsets};
constexpr CoefficientSet kSetL1 = {kTableOf<kL1Rows>, kL1Offsets};
constexpr CoefficientSet kSetL2 = {kTableOf<kL2Rows>, kL2Offsets};
constexpr CoefficientSet kSetC0 = {kTableOf<kC0Rows>, kC0Offsets};
constexpr CoefficientSet kSetC1 = {kTableOf<kC1Rows>, kC1Offsets};
constexpr CoefficientSet kSetC2 = {kTableOf<kC2Rows>, kC2Offsets};

}  // namespace qumo::family311
