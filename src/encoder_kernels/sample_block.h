// Blocks of samples, and the predictions that are averaged from them.
//
// A block or a prediction is a function of (x, y). The families that walk over one are written once, over the block's
// type: SampleBlock yields one sample at a time, the VectorBlock of vector_block.h a vector of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qumo::encoder {

inline constexpr int kBlockSize = 8;
inline constexpr int kBlockValues = kBlockSize * kBlockSize;
inline constexpr int kMacroblockSize = 16;
inline constexpr int kMacroblockSamples = kMacroblockSize * kMacroblockSize;
inline constexpr int kMacroblockBlocks = 6;

// MPEG-4's rounding control, the `_r0` or `_r1` of a kernel's name: halves go up under 0 and down under 1.
enum RoundingControl { R0, R1 };

enum class HalfSampleMode : uint32_t { Full, Horizontal, Vertical, Diagonal };

// Internal linkage, because files of every instruction level include this.
namespace {

// A pair outside 0 and 1 can give a value that has no name.
constexpr HalfSampleMode halfSampleMode(int dx, int dy) {
    return HalfSampleMode{2 * static_cast<uint32_t>(dy) + static_cast<uint32_t>(dx)};
}

template <class Sample>
Sample* sampleAt(Sample* origin, int stride, int x, int y) {
    return origin + static_cast<ptrdiff_t>(y) * stride + x;
}

struct SampleBlock {
    static constexpr int kStep = 1;  // the samples in one value

    const uint8_t* origin;
    int stride;

    int operator()(int x, int y) const { return *sampleAt(origin, stride, x, y); }

    static int flat(int sample) { return sample; }
    static void store(uint8_t* target, int sample) { *target = static_cast<uint8_t>(sample); }
    static void storeDifference(int16_t* target, int a, int b) { *target = static_cast<int16_t>(a - b); }

    template <RoundingControl R>
    static int average(int a, int b) {
        return (a + b + 1 - R) >> 1;
    }
    template <RoundingControl R>
    static int average(int a, int b, int c, int d) {
        return (a + b + c + d + 2 - R) >> 2;
    }
};

// Of two blocks or of four.
template <RoundingControl R, class Block, class... Others>
auto averageOf(Block first, Others... others) {
    return [=](int x, int y) { return Block::template average<R>(first(x, y), others(x, y)...); };
}

// A half step reads one column right of the block, or one row below it.
template <class Block, RoundingControl R, HalfSampleMode Mode>
auto halfSamples(const uint8_t* ref, int stride) {
    const auto from = [=](int x, int y) { return Block{sampleAt(ref, stride, x, y), stride}; };
    if constexpr (Mode == HalfSampleMode::Horizontal) return averageOf<R>(from(0, 0), from(1, 0));
    if constexpr (Mode == HalfSampleMode::Vertical) return averageOf<R>(from(0, 0), from(0, 1));
    if constexpr (Mode == HalfSampleMode::Diagonal) return averageOf<R>(from(0, 0), from(1, 0), from(0, 1), from(1, 1));
    if constexpr (Mode == HalfSampleMode::Full) return from(0, 0);
}

// Hands the mode's prediction to `use`, which so gets a loop of its own for each. A mode without a name is Full.
template <class Block, RoundingControl R, class Use>
auto withHalfSamples(const uint8_t* ref, int stride, HalfSampleMode mode, Use use) {
    using enum HalfSampleMode;
    switch (mode) {
        case Horizontal: return use(halfSamples<Block, R, Horizontal>(ref, stride));
        case Vertical: return use(halfSamples<Block, R, Vertical>(ref, stride));
        case Diagonal: return use(halfSamples<Block, R, Diagonal>(ref, stride));
        default: return use(halfSamples<Block, R, Full>(ref, stride));
    }
}

// Calls `visit` for every value of an area, row by row.
template <class Block, class Visit>
[[gnu::always_inline]] inline void forArea(int width, int height, Visit visit) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += Block::kStep) visit(x, y);
    }
}

// A measure is a running sum over pairs of values, of the type that its Block yields.

struct SampleSad {
    using Block = SampleBlock;
    uint32_t sum = 0;

    void add(int a, int b) { sum += a < b ? b - a : a - b; }
    uint32_t total() const { return sum; }
};

struct SampleSsd {
    using Block = SampleBlock;
    uint32_t sum = 0;

    void add(int a, int b) { sum += (a - b) * (a - b); }
    uint32_t total() const { return sum; }
};

template <class Measure, class First, class Second>
[[gnu::always_inline]] inline uint32_t measureArea(int width, int height, First first, Second second) {
    Measure measure;
    forArea<typename Measure::Block>(width, height, [&](int x, int y) { measure.add(first(x, y), second(x, y)); });
    return measure.total();
}

}  // namespace
}  // namespace qumo::encoder
