// The forward 8x8 DCT, in place. Every shift rounds down, so results lean low.
#pragma once

#include "framework/dsp_table.h"

namespace qumo::encoder {

// The SIMD members give the portable kernel's results for values of -256 to 255.
extern BlockTransform *const fdct8x8_generic, *const fdct8x8_mmx, *const fdct8x8_sse, *const fdct8x8_sse2;

namespace fdct {

// kCosN and kSinN are of N pi / 16, times 2048.
inline constexpr int kCos1 = 2009, kSin1 = 400, kCos2 = 1892, kSin2 = 784, kCos3 = 1703, kSin3 = 1138, kCos4 = 1448;

// The first step of the odd half: 1 and the root of 1/2, times 4096.
inline constexpr int kOne = 4096, kRootHalf = 2896, kFirstStepShift = 10;

// Of the even outputs. The rows keep four bits after the point, which the columns drop again.
inline constexpr int kRowShift = 8, kColumnShift = 16;

// The odd outputs still have the two bits that their first step kept.
inline constexpr int kOddExtraShift = 2;

}  // namespace fdct
}  // namespace qumo::encoder
