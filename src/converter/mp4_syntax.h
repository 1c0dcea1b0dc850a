// The fixed-length fields of ISO/IEC 14496-2 that the converter both reads and writes.
#pragma once

#include "framework/code_table.h"

namespace qumo::converter {

// The layer header.
inline constexpr int kObjectIdBits = 5;
inline constexpr int kLayerIdBits = 4;
inline constexpr int kObjectTypeBits = 8;
inline constexpr int kVeridBits = 4;
inline constexpr int kPriorityBits = 3;
inline constexpr int kAspectRatioBits = 4;
inline constexpr int kShapeBits = 2;
inline constexpr int kTimeResolutionBits = 16;
inline constexpr int kDimensionBits = 13;

// The VOP header.
inline constexpr int kVopTypeBits = 2;
inline constexpr int kDcThresholdBits = 3;
inline constexpr int kFcodeBits = 3;

// The macroblock.
inline constexpr int kDquantBits = 2;
inline constexpr int kMaxUnmarkedDcSize = 8;  // a marker follows a longer dct_dc_differential
inline constexpr int kEscapedRunBits = 6;

inline constexpr int kMaxMotionCode = 32;

// A vector difference counts modulo the range of its f_code.
constexpr int wrapMotionComponent(int value, int fcode) {
    const int limit = kMaxMotionCode << (fcode - 1);
    return ((value + limit) & (2 * limit - 1)) - limit;
}

// What follows the escape code of the coefficients.
inline constexpr Code kLevelEscape = "0";
inline constexpr Code kRunEscape = "10";
inline constexpr Code kFixedLengthEscape = "11";

}  // namespace qumo::converter
