// The 64-bit vector type with the MMX extensions, which are also the integer instructions of SSE.
#pragma once

#include <xmmintrin.h>

#include "framework/simd/mmx.h"

namespace qumo::simd {
namespace {

using MmxExt = Vec64<true>;

inline MmxExt minU8(MmxExt a, MmxExt b) { return {_mm_min_pu8(a.v, b.v)}; }
inline MmxExt maxU8(MmxExt a, MmxExt b) { return {_mm_max_pu8(a.v, b.v)}; }
inline MmxExt minS16(MmxExt a, MmxExt b) { return {_mm_min_pi16(a.v, b.v)}; }
inline MmxExt maxS16(MmxExt a, MmxExt b) { return {_mm_max_pi16(a.v, b.v)}; }
inline MmxExt averageU8(MmxExt a, MmxExt b) { return {_mm_avg_pu8(a.v, b.v)}; }
inline MmxExt averageU16(MmxExt a, MmxExt b) { return {_mm_avg_pu16(a.v, b.v)}; }
inline MmxExt mulHighU16(MmxExt a, MmxExt b) { return {_mm_mulhi_pu16(a.v, b.v)}; }

// The sum of the absolute differences of the bytes, in the low 16 bits of each 64-bit lane.
inline MmxExt sumAbsDiffU8(MmxExt a, MmxExt b) { return {_mm_sad_pu8(a.v, b.v)}; }

// The top bit of every byte, the first byte's lowest.
inline int topBits8(MmxExt a) { return _mm_movemask_pi8(a.v); }

// The 16-bit lanes A, B, C, D of `a`.
template <int A, int B, int C, int D>
MmxExt shuffle16(MmxExt a) {
    return {_mm_shuffle_pi16(a.v, _MM_SHUFFLE(D, C, B, A))};
}

}  // namespace
}  // namespace qumo::simd
