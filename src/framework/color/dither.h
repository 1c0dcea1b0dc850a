// The noise that the 16-bit converters add before they drop the low bits.
#pragma once

#include <cstdint>

namespace qumo {

inline constexpr int kDitherPeriod = 2048;

// Values from 0 to 8. The start is repeated at the end, so that a vector can be loaded anywhere in the period.
struct DitherNoise {
    uint8_t values[kDitherPeriod + 16];

    [[gnu::always_inline]] const uint8_t* at(int position) const { return &values[position & (kDitherPeriod - 1)]; }
};
extern const DitherNoise ditherNoiseTable;

// One generator serves the process. Threads may draw at once; they then repeat or skip values, which does no harm.
int32_t nextDitherRandom();
void restartDitherRandom();

// Where in the noise a row starts: a fresh draw for the first row, and from one row to the next.
int drawDitherOffset();
int nextDitherOffset(int offset);

}  // namespace qumo
