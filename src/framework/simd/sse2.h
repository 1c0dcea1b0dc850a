// The 128-bit vector type. An operation means what mmx.h and mmxext.h say of the one with its name.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "framework/simd/lanes.h"

namespace qumo::simd {
namespace {

// Wraps one 128-bit register so that code written as a template over the vector type, such as
// `transpose16`, runs on it unchanged. Such code takes its lane count from `kBytes` and finds the
// operations by overload, since the free functions below share their names with the 64-bit ones.
// Each works on values and returns a new vector; memory is touched only by `load` and `store`.
struct Sse2 {
    static constexpr int kBytes = 16;
    __m128i v;

    static Sse2 zero() { return {_mm_setzero_si128()}; }
    // Keeps only the low byte of `value`, so 255 and -1 give the same vector.
    static Sse2 splat8(int value) { return {_mm_set1_epi8(static_cast<char>(value))}; }
    static Sse2 splat16(int value) { return {_mm_set1_epi16(static_cast<int16_t>(value))}; }
    static Sse2 splat32(int32_t value) { return {_mm_set1_epi32(value)}; }
    static Sse2 fromInt(int32_t value) { return {_mm_cvtsi32_si128(value)}; }
    int32_t toInt() const { return _mm_cvtsi128_si32(v); }

    // Counts of 4 and 8 read just that many bytes and clear the rest of the register. Any other
    // count reads all sixteen, so a count of 12 would touch four bytes more than asked.
    static Sse2 load(const void* source, int bytes = kBytes) {
        if (bytes == 4) return fromInt(loadInt(source));
        if (bytes == 8) return {_mm_loadu_si64(source)};
        return {_mm_loadu_si128(static_cast<const __m128i*>(source))};
    }
    // The counterpart of `load`: 4 and 8 write only the low bytes, and any other count writes
    // sixteen.
    void store(void* target, int bytes = kBytes) const {
        if (bytes == 4) return storeInt(target, toInt());
        if (bytes == 8) return _mm_storeu_si64(target, v);
        _mm_storeu_si128(static_cast<__m128i*>(target), v);
    }

    // Does nothing, because SSE2 registers are separate from the x87 state that MMX code must
    // release. It lets shared code call it for either vector type.
    static void leave() {}
};

inline Sse2 operator&(Sse2 a, Sse2 b) { return {_mm_and_si128(a.v, b.v)}; }
inline Sse2 operator|(Sse2 a, Sse2 b) { return {_mm_or_si128(a.v, b.v)}; }
inline Sse2 operator^(Sse2 a, Sse2 b) { return {_mm_xor_si128(a.v, b.v)}; }
// The intrinsic inverts its first operand, hence the swapped order: the result is `a & ~mask`, so
// 0xFF with mask 0x0F gives 0xF0.
inline Sse2 andNot(Sse2 a, Sse2 mask) { return {_mm_andnot_si128(mask.v, a.v)}; }

inline Sse2 add8(Sse2 a, Sse2 b) { return {_mm_add_epi8(a.v, b.v)}; }
inline Sse2 add16(Sse2 a, Sse2 b) { return {_mm_add_epi16(a.v, b.v)}; }
inline Sse2 add32(Sse2 a, Sse2 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline Sse2 sub8(Sse2 a, Sse2 b) { return {_mm_sub_epi8(a.v, b.v)}; }
inline Sse2 sub16(Sse2 a, Sse2 b) { return {_mm_sub_epi16(a.v, b.v)}; }
inline Sse2 sub32(Sse2 a, Sse2 b) { return {_mm_sub_epi32(a.v, b.v)}; }

// Saturating sums and differences stop at the end of the lane's range instead of wrapping:
// unsigned bytes 200 + 100 give 255, and 5 - 9 gives 0.
inline Sse2 addSatU8(Sse2 a, Sse2 b) { return {_mm_adds_epu8(a.v, b.v)}; }
inline Sse2 addSatS8(Sse2 a, Sse2 b) { return {_mm_adds_epi8(a.v, b.v)}; }
inline Sse2 addSatU16(Sse2 a, Sse2 b) { return {_mm_adds_epu16(a.v, b.v)}; }
inline Sse2 addSatS16(Sse2 a, Sse2 b) { return {_mm_adds_epi16(a.v, b.v)}; }
inline Sse2 subSatU8(Sse2 a, Sse2 b) { return {_mm_subs_epu8(a.v, b.v)}; }
inline Sse2 subSatS8(Sse2 a, Sse2 b) { return {_mm_subs_epi8(a.v, b.v)}; }
inline Sse2 subSatU16(Sse2 a, Sse2 b) { return {_mm_subs_epu16(a.v, b.v)}; }
inline Sse2 subSatS16(Sse2 a, Sse2 b) { return {_mm_subs_epi16(a.v, b.v)}; }

inline Sse2 mulLow16(Sse2 a, Sse2 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
inline Sse2 mulHighS16(Sse2 a, Sse2 b) { return {_mm_mulhi_epi16(a.v, b.v)}; }
// Adds the products of each two neighbouring lanes into one 32-bit lane. The sum wraps only if all
// four factors are -32768.
inline Sse2 mulAddPairs(Sse2 a, Sse2 b) { return {_mm_madd_epi16(a.v, b.v)}; }

// A lane that compares true becomes all ones, otherwise zero, so the result serves directly as a
// mask for `&` and `andNot`.
inline Sse2 equal8(Sse2 a, Sse2 b) { return {_mm_cmpeq_epi8(a.v, b.v)}; }
inline Sse2 equal16(Sse2 a, Sse2 b) { return {_mm_cmpeq_epi16(a.v, b.v)}; }
inline Sse2 equal32(Sse2 a, Sse2 b) { return {_mm_cmpeq_epi32(a.v, b.v)}; }
inline Sse2 greaterS8(Sse2 a, Sse2 b) { return {_mm_cmpgt_epi8(a.v, b.v)}; }
inline Sse2 greaterS16(Sse2 a, Sse2 b) { return {_mm_cmpgt_epi16(a.v, b.v)}; }
inline Sse2 greaterS32(Sse2 a, Sse2 b) { return {_mm_cmpgt_epi32(a.v, b.v)}; }

// The input lanes count as signed even though the result is unsigned: 300 becomes 255, but 0xFFFF
// is -1 and becomes 0. The lanes of `a` fill the low half.
inline Sse2 packU8(Sse2 a, Sse2 b) { return {_mm_packus_epi16(a.v, b.v)}; }
inline Sse2 packS8(Sse2 a, Sse2 b) { return {_mm_packs_epi16(a.v, b.v)}; }
inline Sse2 packS16(Sse2 a, Sse2 b) { return {_mm_packs_epi32(a.v, b.v)}; }

// Interleaves as a0, b0, a1, b1 and so on; with `zero()` as `b` this widens unsigned bytes to 16
// bits.
inline Sse2 zipLow8(Sse2 a, Sse2 b) { return {_mm_unpacklo_epi8(a.v, b.v)}; }
inline Sse2 zipHigh8(Sse2 a, Sse2 b) { return {_mm_unpackhi_epi8(a.v, b.v)}; }
inline Sse2 zipLow16(Sse2 a, Sse2 b) { return {_mm_unpacklo_epi16(a.v, b.v)}; }
inline Sse2 zipHigh16(Sse2 a, Sse2 b) { return {_mm_unpackhi_epi16(a.v, b.v)}; }
inline Sse2 zipLow32(Sse2 a, Sse2 b) { return {_mm_unpacklo_epi32(a.v, b.v)}; }
inline Sse2 zipHigh32(Sse2 a, Sse2 b) { return {_mm_unpackhi_epi32(a.v, b.v)}; }

inline Sse2 shiftLeft16(Sse2 a, int bits) { return {_mm_slli_epi16(a.v, bits)}; }
inline Sse2 shiftLeft32(Sse2 a, int bits) { return {_mm_slli_epi32(a.v, bits)}; }
inline Sse2 shiftLeft64(Sse2 a, int bits) { return {_mm_slli_epi64(a.v, bits)}; }
inline Sse2 shiftRightU16(Sse2 a, int bits) { return {_mm_srli_epi16(a.v, bits)}; }
inline Sse2 shiftRightU32(Sse2 a, int bits) { return {_mm_srli_epi32(a.v, bits)}; }
inline Sse2 shiftRightU64(Sse2 a, int bits) { return {_mm_srli_epi64(a.v, bits)}; }
// Copies of the sign bit move in, so the result rounds down: -5 shifted by 1 gives -3, where a
// division by 2 gives -2.
inline Sse2 shiftRightS16(Sse2 a, int bits) { return {_mm_srai_epi16(a.v, bits)}; }
inline Sse2 shiftRightS32(Sse2 a, int bits) { return {_mm_srai_epi32(a.v, bits)}; }

inline Sse2 minU8(Sse2 a, Sse2 b) { return {_mm_min_epu8(a.v, b.v)}; }
inline Sse2 maxU8(Sse2 a, Sse2 b) { return {_mm_max_epu8(a.v, b.v)}; }
inline Sse2 minS16(Sse2 a, Sse2 b) { return {_mm_min_epi16(a.v, b.v)}; }
inline Sse2 maxS16(Sse2 a, Sse2 b) { return {_mm_max_epi16(a.v, b.v)}; }
inline Sse2 averageU8(Sse2 a, Sse2 b) { return {_mm_avg_epu8(a.v, b.v)}; }
inline Sse2 averageU16(Sse2 a, Sse2 b) { return {_mm_avg_epu16(a.v, b.v)}; }
inline Sse2 mulHighU16(Sse2 a, Sse2 b) { return {_mm_mulhi_epu16(a.v, b.v)}; }
// Yields two separate sums, one for each half and each at most 8 * 255 = 2040; a total over all
// sixteen bytes still needs the halves added.
inline Sse2 sumAbsDiffU8(Sse2 a, Sse2 b) { return {_mm_sad_epu8(a.v, b.v)}; }
// Sixteen bits here, so a comparison true in every byte gives 0xFFFF, not the 0xFF of a 64-bit
// vector.
inline int topBits8(Sse2 a) { return _mm_movemask_epi8(a.v); }

inline Sse2 zipLow64(Sse2 a, Sse2 b) { return {_mm_unpacklo_epi64(a.v, b.v)}; }
inline Sse2 zipHigh64(Sse2 a, Sse2 b) { return {_mm_unpackhi_epi64(a.v, b.v)}; }

// Shuffles the four 16-bit lanes of each half alike.
template <int A, int B, int C, int D>
Sse2 shuffle16(Sse2 a) {
    // Each intrinsic shuffles one half and passes the other through, so it takes both.
    // `_MM_SHUFFLE` names the highest lane first, which is why the arguments are reversed.
    return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.v, _MM_SHUFFLE(D, C, B, A)), _MM_SHUFFLE(D, C, B, A))};
}

// The 32-bit lanes A, B, C, D of `a`.
template <int A, int B, int C, int D>
Sse2 shuffle32(Sse2 a) {
    return {_mm_shuffle_epi32(a.v, _MM_SHUFFLE(D, C, B, A))};
}

// Shifts the register as a whole, with bytes crossing its middle and zeros entering at the top: 8
// moves the high half into the low one. The count is a template argument because the instruction
// needs a constant.
template <int Bytes>
Sse2 shiftBytesDown(Sse2 a) {
    return {_mm_srli_si128(a.v, Bytes)};
}
template <int Bytes>
Sse2 shiftBytesUp(Sse2 a) {
    return {_mm_slli_si128(a.v, Bytes)};
}

}  // namespace
}  // namespace qumo::simd
