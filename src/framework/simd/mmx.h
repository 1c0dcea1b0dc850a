// The 64-bit vector types. Kernels are templates over these and Sse2, which share their operations' names.
//
// Everything in simd/ has internal linkage, and so has every template instantiated over it: the linker can never
// hand one level's file the code that was compiled for another.
#pragma once

#include <mmintrin.h>

#include <cstdint>
#include <cstring>

#include "framework/simd/lanes.h"

namespace qumo::simd {
namespace {

// With Extended, the type also has the operations of mmxext.h.
template <bool Extended>
struct Vec64 {
    static constexpr int kBytes = 8;
    __m64 v;

    static Vec64 zero() { return {_mm_setzero_si64()}; }
    static Vec64 splat8(int value) { return {_mm_set1_pi8(static_cast<char>(value))}; }
    static Vec64 splat16(int value) { return {_mm_set1_pi16(static_cast<int16_t>(value))}; }
    static Vec64 splat32(int32_t value) { return {_mm_set1_pi32(value)}; }
    static Vec64 fromInt(int32_t value) { return {_mm_cvtsi32_si64(value)}; }
    int32_t toInt() const { return _mm_cvtsi64_si32(v); }  // the lowest 32-bit lane

    // Loads and stores need no alignment. With `bytes`, a constant 4 or 8, they cover the low lanes only.
    static Vec64 load(const void* source, int bytes = kBytes) {
        if (bytes == 4) return fromInt(loadInt(source));
        Vec64 result;
        std::memcpy(&result.v, source, kBytes);
        return result;
    }
    void store(void* target, int bytes = kBytes) const {
        if (bytes == 4) return storeInt(target, toInt());
        std::memcpy(target, &v, kBytes);
    }

    // Hands the registers back to floating-point code.
    static void leave() { _mm_empty(); }

    friend Vec64 operator&(Vec64 a, Vec64 b) { return {_mm_and_si64(a.v, b.v)}; }
    friend Vec64 operator|(Vec64 a, Vec64 b) { return {_mm_or_si64(a.v, b.v)}; }
    friend Vec64 operator^(Vec64 a, Vec64 b) { return {_mm_xor_si64(a.v, b.v)}; }
    friend Vec64 andNot(Vec64 a, Vec64 mask) { return {_mm_andnot_si64(mask.v, a.v)}; }  // a & ~mask

    // Wrapping sums.
    friend Vec64 add8(Vec64 a, Vec64 b) { return {_mm_add_pi8(a.v, b.v)}; }
    friend Vec64 add16(Vec64 a, Vec64 b) { return {_mm_add_pi16(a.v, b.v)}; }
    friend Vec64 add32(Vec64 a, Vec64 b) { return {_mm_add_pi32(a.v, b.v)}; }
    friend Vec64 sub8(Vec64 a, Vec64 b) { return {_mm_sub_pi8(a.v, b.v)}; }
    friend Vec64 sub16(Vec64 a, Vec64 b) { return {_mm_sub_pi16(a.v, b.v)}; }
    friend Vec64 sub32(Vec64 a, Vec64 b) { return {_mm_sub_pi32(a.v, b.v)}; }

    // Saturating sums.
    friend Vec64 addSatU8(Vec64 a, Vec64 b) { return {_mm_adds_pu8(a.v, b.v)}; }
    friend Vec64 addSatS8(Vec64 a, Vec64 b) { return {_mm_adds_pi8(a.v, b.v)}; }
    friend Vec64 addSatU16(Vec64 a, Vec64 b) { return {_mm_adds_pu16(a.v, b.v)}; }
    friend Vec64 addSatS16(Vec64 a, Vec64 b) { return {_mm_adds_pi16(a.v, b.v)}; }
    friend Vec64 subSatU8(Vec64 a, Vec64 b) { return {_mm_subs_pu8(a.v, b.v)}; }
    friend Vec64 subSatS8(Vec64 a, Vec64 b) { return {_mm_subs_pi8(a.v, b.v)}; }
    friend Vec64 subSatU16(Vec64 a, Vec64 b) { return {_mm_subs_pu16(a.v, b.v)}; }
    friend Vec64 subSatS16(Vec64 a, Vec64 b) { return {_mm_subs_pi16(a.v, b.v)}; }

    // Products of 16-bit lanes. mulAddPairs sums each two neighbouring products into a 32-bit lane.
    friend Vec64 mulLow16(Vec64 a, Vec64 b) { return {_mm_mullo_pi16(a.v, b.v)}; }
    friend Vec64 mulHighS16(Vec64 a, Vec64 b) { return {_mm_mulhi_pi16(a.v, b.v)}; }
    friend Vec64 mulAddPairs(Vec64 a, Vec64 b) { return {_mm_madd_pi16(a.v, b.v)}; }

    // Comparisons give all ones in a lane where they hold.
    friend Vec64 equal8(Vec64 a, Vec64 b) { return {_mm_cmpeq_pi8(a.v, b.v)}; }
    friend Vec64 equal16(Vec64 a, Vec64 b) { return {_mm_cmpeq_pi16(a.v, b.v)}; }
    friend Vec64 equal32(Vec64 a, Vec64 b) { return {_mm_cmpeq_pi32(a.v, b.v)}; }
    friend Vec64 greaterS8(Vec64 a, Vec64 b) { return {_mm_cmpgt_pi8(a.v, b.v)}; }
    friend Vec64 greaterS16(Vec64 a, Vec64 b) { return {_mm_cmpgt_pi16(a.v, b.v)}; }
    friend Vec64 greaterS32(Vec64 a, Vec64 b) { return {_mm_cmpgt_pi32(a.v, b.v)}; }

    // The lanes of a, then those of b, saturated to half their width.
    friend Vec64 packU8(Vec64 a, Vec64 b) { return {_mm_packs_pu16(a.v, b.v)}; }
    friend Vec64 packS8(Vec64 a, Vec64 b) { return {_mm_packs_pi16(a.v, b.v)}; }
    friend Vec64 packS16(Vec64 a, Vec64 b) { return {_mm_packs_pi32(a.v, b.v)}; }

    // The lanes of the low or high halves in turn, a's first.
    friend Vec64 zipLow8(Vec64 a, Vec64 b) { return {_mm_unpacklo_pi8(a.v, b.v)}; }
    friend Vec64 zipHigh8(Vec64 a, Vec64 b) { return {_mm_unpackhi_pi8(a.v, b.v)}; }
    friend Vec64 zipLow16(Vec64 a, Vec64 b) { return {_mm_unpacklo_pi16(a.v, b.v)}; }
    friend Vec64 zipHigh16(Vec64 a, Vec64 b) { return {_mm_unpackhi_pi16(a.v, b.v)}; }
    friend Vec64 zipLow32(Vec64 a, Vec64 b) { return {_mm_unpacklo_pi32(a.v, b.v)}; }
    friend Vec64 zipHigh32(Vec64 a, Vec64 b) { return {_mm_unpackhi_pi32(a.v, b.v)}; }

    friend Vec64 shiftLeft16(Vec64 a, int bits) { return {_mm_slli_pi16(a.v, bits)}; }
    friend Vec64 shiftLeft32(Vec64 a, int bits) { return {_mm_slli_pi32(a.v, bits)}; }
    friend Vec64 shiftLeft64(Vec64 a, int bits) { return {_mm_slli_si64(a.v, bits)}; }
    friend Vec64 shiftRightU16(Vec64 a, int bits) { return {_mm_srli_pi16(a.v, bits)}; }
    friend Vec64 shiftRightU32(Vec64 a, int bits) { return {_mm_srli_pi32(a.v, bits)}; }
    friend Vec64 shiftRightU64(Vec64 a, int bits) { return {_mm_srli_si64(a.v, bits)}; }
    friend Vec64 shiftRightS16(Vec64 a, int bits) { return {_mm_srai_pi16(a.v, bits)}; }
    friend Vec64 shiftRightS32(Vec64 a, int bits) { return {_mm_srai_pi32(a.v, bits)}; }
};

// Moves the bytes towards the first lane, or away from it; zeros come in.
template <int Bytes, bool Extended>
Vec64<Extended> shiftBytesDown(Vec64<Extended> a) {
    return shiftRightU64(a, 8 * Bytes);
}
template <int Bytes, bool Extended>
Vec64<Extended> shiftBytesUp(Vec64<Extended> a) {
    return shiftLeft64(a, 8 * Bytes);
}

using Mmx = Vec64<false>;

// What later levels have as one instruction, from plain MMX.

inline Mmx minU8(Mmx a, Mmx b) { return sub8(a, subSatU8(a, b)); }
inline Mmx maxU8(Mmx a, Mmx b) { return add8(b, subSatU8(a, b)); }
inline Mmx minS16(Mmx a, Mmx b) { return select(greaterS16(a, b), b, a); }
inline Mmx maxS16(Mmx a, Mmx b) { return select(greaterS16(a, b), a, b); }

// (a + b + 1) >> 1.
inline Mmx averageU8(Mmx a, Mmx b) { return sub8(a | b, shiftRightU16((a ^ b) & Mmx::splat8(0xFE), 1)); }

// The 16-bit lanes A, B, C, D of `a`.
template <int A, int B, int C, int D>
Mmx shuffle16(Mmx a) {
    const auto from = [a](int lane) { return lane == 0 ? a : shiftRightU64(a, 16 * lane); };
    const auto pair = [from](int low, int high) {
        return high == low + 1 ? from(low) : zipLow16(from(low), from(high));
    };
    return zipLow32(pair(A, B), pair(C, D));
}

}  // namespace
}  // namespace qumo::simd
