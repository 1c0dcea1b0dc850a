// The blocks and measures of sample_block.h, a vector at a time. Nothing here needs alignment.
#pragma once

#include "encoder_kernels/sample_block.h"
#include "framework/simd/mmx.h"

namespace qumo::encoder {
namespace {

using namespace simd;

template <class Vec>
constexpr int kWords = Vec::kBytes / 2;

// With fewer Bytes than the vector holds, the other lanes are zero.
template <class Vec, int Bytes = Vec::kBytes>
struct VectorBlock {
    static constexpr int kStep = Bytes;

    const uint8_t* origin;
    int stride;

    Vec operator()(int x, int y) const { return Vec::load(sampleAt(origin, stride, x, y), Bytes); }

    static Vec flat(int sample) { return Vec::splat8(sample); }
    static void store(uint8_t* target, Vec samples) { samples.store(target, Bytes); }

    static void storeDifference(int16_t* target, Vec a, Vec b) {
        sub16(widenLow(a), widenLow(b)).store(target);
        if constexpr (Bytes > kWords<Vec>) sub16(widenHigh(a), widenHigh(b)).store(target + kWords<Vec>);
    }

    // The processor's average rounds up, by one exactly where the sum is odd.
    template <RoundingControl R>
    static Vec average(Vec a, Vec b) {
        return R == R0 ? averageU8(a, b) : sub8(averageU8(a, b), (a ^ b) & Vec::splat8(1));
    }

    // The average of two averages, each rounded up, is one too high where the low bits say so.
    template <RoundingControl R>
    static Vec average(Vec a, Vec b, Vec c, Vec d) {
        const Vec upper = averageU8(a, b);
        const Vec lower = averageU8(c, d);
        const Vec excess = R == R0 ? (upper ^ lower) & ((a ^ b) | (c ^ d)) : (upper ^ lower) | ((a ^ b) & (c ^ d));
        return sub8(averageU8(upper, lower), excess & Vec::splat8(1));
    }
};

// Adds the unsigned 16-bit lanes in pairs, into 32-bit lanes.
template <class Vec>
Vec addPairsU16(Vec words) {
    return add32(words & Vec::splat32(UINT16_MAX), shiftRightU32(words, 16));
}

template <class Vec>
uint32_t sumLanesU16(Vec words) {
    return sumLanes32(addPairsU16(words));
}

// What a SAD does at 65535. Each 64-bit lane keeps a sum of its own.
enum class Past16Bits { Carries, Saturates, Wraps };

template <class Vec, Past16Bits Rule = Past16Bits::Carries, int Bytes = Vec::kBytes>
struct VectorSad {
    using Block = VectorBlock<Vec, Bytes>;
    Vec sums = Vec::zero();

    void add(Vec a, Vec b) {
        const Vec part = sumAbsDiffU8(a, b);
        if constexpr (Rule == Past16Bits::Carries) sums = add32(sums, part);
        if constexpr (Rule == Past16Bits::Saturates) sums = addSatU16(sums, part);
        if constexpr (Rule == Past16Bits::Wraps) sums = add16(sums, part);
    }
    uint32_t total() const { return Bytes == kBlockSize ? sums.toInt() : sumLanes32(sums); }
};

// Plain MMX has no instruction for the SAD. This one stops at 65535.
struct MmxSad {
    using Block = VectorBlock<Mmx>;
    Mmx sums = Mmx::zero();

    void add(Mmx a, Mmx b) {
        const Mmx distances = absDiffU8(a, b);
        sums = addSatU16(sums, add16(widenLow(distances), widenHigh(distances)));
    }
    uint32_t total() const {
        const uint32_t sum = sumLanesU16(sums);
        return sum < UINT16_MAX ? sum : UINT16_MAX;
    }
};

template <class Vec>
struct VectorSsd {
    using Block = VectorBlock<Vec>;
    Vec sums = Vec::zero();

    void add(Vec a, Vec b) {
        const Vec distances = absDiffU8(a, b);
        const Vec low = widenLow(distances);
        const Vec high = widenHigh(distances);
        sums = add32(sums, add32(mulAddPairs(low, low), mulAddPairs(high, high)));
    }
    uint32_t total() const { return sumLanes32(sums); }
};

// Kernel, for a member that promises to return with the MMX state empty.
template <auto Kernel, class Result, class... Arguments>
Result thenEmms(Arguments... arguments) {
    struct AtReturn {
        ~AtReturn() { Mmx::leave(); }
    } const atReturn;
    return Kernel(arguments...);
}

}  // namespace
}  // namespace qumo::encoder
