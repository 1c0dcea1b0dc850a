// The SIMD families of reconstruction.h.
#pragma once

#include "encoder_kernels/reconstruction.h"
#include "encoder_kernels/vector_block.h"

namespace qumo::encoder {
namespace {

// Subtracting zero from each sample is used here only to widen it to 16 bits.
template <class Vec>
void getBlock(const uint8_t* src, int16_t* dst, int stride) {
    using Block = VectorBlock<Vec, kBlockSize>;
    const Block samples{src, stride};
    for (int y = 0; y < kBlockSize; ++y) Block::storeDifference(dst + y * kBlockSize, samples(0, y), Vec::zero());
}

template <class Vec, bool Adds>
void storeBlock(uint8_t* samples, const int16_t* values, int stride) {
    // One register must hold exactly one row of samples; its values then fill two registers,
    // `left` and `right`.
    static_assert(Vec::kBytes == kBlockSize);
    for (int y = 0; y < kBlockSize; ++y, values += kBlockSize) {
        uint8_t* row = sampleAt(samples, stride, 0, y);
        Vec left = Vec::load(values);
        Vec right = Vec::load(values + kWords<Vec>);
        if constexpr (Adds) {
            const Vec prediction = Vec::load(row);
            left = addSatS16(left, widenLow(prediction));
            right = addSatS16(right, widenHigh(prediction));
        }
        // Packing does the clamp to 0..255, with or without a prediction added.
        packU8(left, right).store(row);
    }
}

// Both inputs are loaded before the store, so `dst` may be `a` or `b` itself. Count has to be a
// multiple of the words in a register, or the last step would run past the end.
template <class Vec, int Count, class Combine>
void combineCoefs(const int16_t* a, const int16_t* b, int16_t* dst, Combine combine) {
    for (int i = 0; i < Count; i += kWords<Vec>) combine(Vec::load(a + i), Vec::load(b + i)).store(dst + i);
}

template <class Vec, int Count>
void addClampCoefs(int16_t* a, const int16_t* b) {
    // Packing clamps and widening restores 16 bits: 200 + 100 goes from 300 to 255 and is stored
    // as a 16-bit 255.
    combineCoefs<Vec, Count>(a, b, a, [](Vec x, Vec y) { return widenLow(packU8(addSatS16(x, y), Vec::zero())); });
}

template <class Vec, int Count>
void subCoefs(int16_t* a, const int16_t* b) {
    combineCoefs<Vec, Count>(a, b, a, [](Vec x, Vec y) { return subSatS16(x, y); });
}

template <class Vec>
void averageCoefs(const int16_t* a, const int16_t* b, int16_t* dst) {
    // The arithmetic shift rounds towards minus infinity, as the portable kernel does.
    combineCoefs<Vec, kMacroblockBlocks * kBlockValues>(a, b, dst,
                                                        [](Vec x, Vec y) { return shiftRightS16(add16(x, y), 1); });
}

}  // namespace
}  // namespace qumo::encoder
