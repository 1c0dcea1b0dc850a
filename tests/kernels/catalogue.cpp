/*
 * Makes the arrays that a trial hands to a kernel, fills them with random or fixed patterns, and
 * compares the arrays of two trials afterwards. What a trial draws depends on its number and on
 * the order of its calls, so a reference and a member set up alike start from equal arrays. The
 * list of kernels that families fill also lives here.
 */
#include "kernels/catalogue.h"

#include <algorithm>
#include <cstring>
#include <new>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(start, size) static_cast<void>(0)
#define ASAN_UNPOISON_MEMORY_REGION(start, size) static_cast<void>(0)
#endif

namespace qumo::test {

void* Trial::allocate(size_t size, size_t misalign) {
    static constexpr std::align_val_t kAlignment{16};
    auto* block = static_cast<uint8_t*>(operator new(misalign + size, kAlignment));
    std::memset(block, 0, misalign + size);
    // Reads before the array are faults too. The sanitizer marks memory in granules of 8 bytes, so it can guard only
    // the whole granules in front.
    constexpr size_t kGranule = 8;
    // A misalign of 13 guards the first 8 bytes and leaves the 5 next to the array unguarded.
    const size_t guarded = misalign / kGranule * kGranule;
    ASAN_POISON_MEMORY_REGION(block, guarded);
    // The guard must come off before the block goes back to the allocator, and the delete must
    // name the alignment that the new was given.
    const auto release = [guarded](uint8_t* held) {
        ASAN_UNPOISON_MEMORY_REGION(held, guarded);
        operator delete(held, kAlignment);
    };
    arrays_.push_back({{block, release}, block + misalign, size});
    return block + misalign;
}

int Trial::nextValue(int previous, int low, int high) {
    switch (number_ % 4) {
        case 0: return random.between(low, high);
        case 1: return random.oneIn(2) ? low : high;
        // The sum is taken in 64 bits because `previous` may lie within 2 of the limits of int.
        case 2: return static_cast<int>(std::clamp<int64_t>(int64_t{previous} + random.between(-2, 2), low, high));
        default: return random.oneIn(8) ? random.between(low, high) : std::clamp(0, low, high);
    }
}

uint8_t* Trial::pixels(int width, int height, int stride, size_t misalign) {
    // The last row has no padding: 16 by 4 at stride 20 takes 3 * 20 + 16 = 76 bytes. The height
    // must be at least 1.
    const size_t count = static_cast<size_t>(height - 1) * stride + width;
    if (!fixed_) return values<uint8_t>(count, 0, UINT8_MAX, misalign);
    uint8_t* samples = zeros<uint8_t>(count, misalign);
    const int pattern = (number_ - 1) % kPatterns;
    // A stride of 0 would divide by zero below. The pattern runs on through the padding between
    // rows.
    const size_t pitch = stride > 0 ? stride : width;
    for (size_t i = 0; i < count; ++i) {
        const int x = static_cast<int>(i % pitch);
        const int y = static_cast<int>(i / pitch);
        int value = 0;
        switch (pattern) {
            // Odd slopes across and down, and an odd sum of both; 1 and 3 apart along a row.
            case 0: value = 100 + x + 2 * y; break;
            case 1: value = 160 - 3 * x + 2 * y; break;
            // The six taps of H.264 weigh +, -, +, +, -, +: the samples at the minus taps of every third position.
            case 2: value = (x % 3 == 2) == (y % 3 == 2) ? UINT8_MAX : 0; break;
            default: value = (x + y) % 2 == 0 ? UINT8_MAX : 0; break;
        }
        samples[i] = static_cast<uint8_t>(std::clamp(value, 0, int{UINT8_MAX}));
    }
    return samples;
}

// Treats the trial number as digits of mixed radix, one digit a call, the first changing fastest.
// With two calls of every(0, 1), trials 1 to 4 give 0, 0, trials 5 to 8 give 1, 0, trials 9 to 12
// give 0, 1 and trials 13 to 16 give 1, 1; the four trials of a group differ in their pattern.
int Trial::every(int low, int high) {
    if (!fixed_) return random.between(low, high);
    const int span = high - low + 1;
    const int value = low + (number_ - 1) / kPatterns / counted_ % span;
    counted_ *= span;
    return value;
}

// Pairs arrays by order of allocation and takes sizes from this trial, so both must have been set
// up by the same scenario.
std::string Trial::firstDifference(const Trial& other) const {
    for (size_t index = 0; index < arrays_.size(); ++index) {
        const Array& mine = arrays_[index];
        const auto [here, there] = std::mismatch(mine.bytes, mine.bytes + mine.size, other.arrays_[index].bytes);
        if (here == mine.bytes + mine.size) continue;
        return "array " + std::to_string(index) + ", byte " + std::to_string(here - mine.bytes) + ": " +
               std::to_string(*here) + " against " + std::to_string(*there);
    }
    return {};
}

bool kernelRunsOn(const std::string& name, CpuFlags flags) {
    static constexpr std::pair<const char*, CpuFlags> kLevels[] = {
        {"_mmx", CPU_MMX},   {"_mmxext", CPU_MMXEXT | CPU_SSE}, {"_sse", CPU_SSE}, {"_sse2", CPU_SSE2},
        {"_sse3", CPU_SSE3},
    };
    for (const auto& [suffix, anyOf] : kLevels) {
        // The order of the levels does not matter, since a name in _sse2 does not end in _sse. A
        // name with none of the suffixes, such as one in _generic, runs anywhere.
        if (name.ends_with(suffix)) return (flags & anyOf) != 0;
    }
    return true;
}

std::vector<CatalogueEntry>& kernelCatalogue() {
    // Built on the first call, so families that register before main find it ready whatever the
    // order of their files.
    static std::vector<CatalogueEntry> catalogue;
    return catalogue;
}

}  // namespace qumo::test
