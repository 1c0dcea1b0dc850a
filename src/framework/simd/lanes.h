// Operations that are made the same way from the instructions of every vector type.
#pragma once

#include <cstdint>
#include <cstring>

namespace qumo::simd {
namespace {

inline int32_t loadInt(const void* source) {
    int32_t value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

inline void storeInt(void* target, int32_t value) { std::memcpy(target, &value, sizeof value); }

// The unsigned bytes of one half, as 16-bit lanes.
template <class Vec>
Vec widenLow(Vec bytes) {
    return zipLow8(bytes, Vec::zero());
}
template <class Vec>
Vec widenHigh(Vec bytes) {
    return zipHigh8(bytes, Vec::zero());
}

// Half a vector of bytes, to and from 16-bit lanes. The store saturates.
template <class Vec>
Vec loadWidened(const uint8_t* source) {
    return widenLow(Vec::load(source, Vec::kBytes / 2));
}
template <class Vec>
void storeNarrowed(uint8_t* target, Vec words) {
    packU8(words, words).store(target, Vec::kBytes / 2);
}

// `first` in the even 16-bit lanes and `second` in the odd ones: a factor for mulAddPairs.
template <class Vec>
Vec splatPair16(int first, int second) {
    return Vec::splat32(static_cast<int32_t>(static_cast<uint32_t>(second) << 16 | (first & 0xFFFF)));
}

template <class Vec>
Vec select(Vec mask, Vec whereSet, Vec whereClear) {
    return (whereSet & mask) | andNot(whereClear, mask);
}

template <class Vec>
Vec absDiffU8(Vec a, Vec b) {
    return subSatU8(a, b) | subSatU8(b, a);
}

// Negates the 16-bit lanes where `mask` is all ones.
template <class Vec>
Vec negateWhere16(Vec a, Vec mask) {
    return sub16(a ^ mask, mask);
}

template <class Vec>
Vec abs16(Vec a) {
    return negateWhere16(a, shiftRightS16(a, 15));
}

// The wrapping sum of the 32-bit lanes.
template <class Vec>
int32_t sumLanes32(Vec a) {
    if constexpr (Vec::kBytes == 16) a = add32(a, zipHigh64(a, a));
    return add32(a, shiftRightU64(a, 32)).toInt();
}

}  // namespace
}  // namespace qumo::simd
