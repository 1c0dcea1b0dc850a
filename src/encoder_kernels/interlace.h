// An adaptive filter against the combing of interlaced material.
#pragma once

#include <cstdint>

namespace qumo::encoder {

// Copies a 16x16 block to `dst`, at a pitch of 16. In the first `h` rows (1 to 16), each eight samples are averaged
// with those below them, unless the SAD of that lower row against the average of its two neighbours stays under
// `threshold`. Reads rows up to h + 1.
//
// The MMX member drops the low bits before it averages, takes `threshold` as unsigned, and writes nothing for a
// negative `h`.
using InterlaceFilter = void (*)(const uint8_t* src, int stride, uint8_t* dst, int threshold, int h);
extern const InterlaceFilter interlaceFilter16_generic, interlaceFilter16_mmx, interlaceFilter16_sse;

}  // namespace qumo::encoder
