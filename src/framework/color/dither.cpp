/*
 * Builds the noise table at compile time and draws the places where rows start reading it. Draws
 * come from a shared atomic state, so restarting it repeats the same sequence in a single thread.
 */
#include "framework/color/dither.h"

#include <atomic>

namespace qumo {
namespace {

constexpr int kNoiseLevels = 9;
constexpr int kOffsetMask = 0x3FF;
constexpr int kSmallestHalvedOffset = 9;
constexpr int32_t kInitialState = 215;

std::atomic<int32_t> ditherRandomState{kInitialState};

constexpr DitherNoise makeNoise() {
    DitherNoise noise{};
    uint32_t xorshift = 0x51554D4F;
    for (int i = 0; i < static_cast<int>(sizeof noise.values); ++i) {
        xorshift ^= xorshift << 13;
        xorshift ^= xorshift >> 17;
        xorshift ^= xorshift << 5;
        noise.values[i] = i < kDitherPeriod ? xorshift % kNoiseLevels : noise.values[i - kDitherPeriod];
    }
    return noise;
}

}  // namespace

constinit const DitherNoise ditherNoiseTable = makeNoise();

int32_t nextDitherRandom() {
    int32_t state = ditherRandomState.load(std::memory_order_relaxed);
    // Bit 31 is never set, so the state stays positive and the right shift brings in zeros. From
    // 215 the state becomes 0x7E0000CD, whose low ten bits give offset 205.
    state ^= (state & 7) << 28;
    state ^= state >> 3;
    ditherRandomState.store(state, std::memory_order_relaxed);
    return state;
}

void restartDitherRandom() { ditherRandomState.store(kInitialState, std::memory_order_relaxed); }

int drawDitherOffset() { return nextDitherRandom() & kOffsetMask; }

// Offset 205 leads to 102, 51, 25, 12 and 6, and then to a fresh draw.
int nextDitherOffset(int offset) { return offset >= kSmallestHalvedOffset ? offset / 2 : drawDitherOffset(); }

}  // namespace qumo
