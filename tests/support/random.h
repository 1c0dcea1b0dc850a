// Repeatable random numbers that are the same with every standard library.
#pragma once

#include <cstdint>

namespace qumo::test {

class Random {
public:
    explicit Random(uint64_t seed = 1) : state_(seed) {}

    // SplitMix64.
    uint32_t next() {
        uint64_t mixed = state_ += 0x9E3779B97F4A7C15;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
        return static_cast<uint32_t>((mixed ^ (mixed >> 31)) >> 32);
    }

    // Both bounds can come up.
    int between(int low, int high) {
        const auto span = static_cast<uint64_t>(int64_t{high} - low + 1);
        return static_cast<int>(low + static_cast<int64_t>(next() * span >> 32));
    }

    bool oneIn(int count) { return between(1, count) == 1; }

private:
    uint64_t state_;
};

}  // namespace qumo::test
