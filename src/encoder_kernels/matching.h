// How well a reference matches the block being encoded: sums of absolute (SAD) and of squared (SSD) differences.
// A member gives its portable kernel's result unless a comment says how it differs. A row count below 1 gives 0.
#pragma once

#include <cstdint>

namespace qumo::encoder {

using Sad = uint32_t (*)(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride);

extern const Sad sad16x16_generic, sad16x8_generic, sad8x16_generic, sad8x8_generic, sad8x4_generic, sad4x8_generic,
    sad4x4_generic, meSad8x8_generic;
extern const Sad meSad8x8_mmx, meSad8x8_sse, sad8x8Loop_sse;
extern const Sad meSad16x16_mmx, meSad16x16_sse, meSad16x16_sse2, sad16x16Loop_sse2;
// These empty the MMX state.
extern const Sad sad16x16_mmx, sad16x16_sse, sad8x16_sse, sad8x8_sse, sad8x4_sse, sad16x16_sse2, sad16x8_sse2,
    sad8x16_sse2, sad8x8_sse2, sad8x4_sse2;

uint32_t sadBlockWxH(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int w, int h);

// The MMX and SSE members stop at 65535. The SSE2 member keeps the sum of each eight columns modulo 65536.
using SadRows = uint32_t (*)(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int rows);
extern const SadRows meSad16xH_generic, meSad16xH_mmx, meSad16xH_sse, meSad16xH_sse2;

// Against the low bytes of 32-bit samples, modulo 65536.
inline constexpr int kDwordSamplePitch = 96;
uint32_t sad16xNDword_sse(const uint8_t* cur, int curStride, const uint32_t* samples, int h);

// Against the average of two references, halves rounded up. The SSE2 members empty the MMX state.
using SadBi = uint32_t (*)(const uint8_t* cur, int curStride, const uint8_t* a, int aStride, const uint8_t* b,
                           int bStride);
extern const SadBi sadBi16x16_generic, sadBi16x8_generic, sadBi8x16_generic, sadBi8x8_generic, sadBi8x4_generic,
    sadBi4x8_generic, sadBi4x4_generic;
extern const SadBi sadBi16x16_sse2, sadBi16x8_sse2, sadBi8x16_sse2, sadBi8x8_sse2, sadBi8x4_sse2;

uint32_t sadBiBlockWxH(const uint8_t* cur, int curStride, const uint8_t* a, int aStride, const uint8_t* b, int bStride,
                       int w, int h);

// Against the average of two references, or of four, under either rounding control.
using SadAvg = uint32_t (*)(const uint8_t* cur, int curStride, const uint8_t* a, const uint8_t* b, int aStride,
                            int bStride, int h);
extern const SadAvg sadAvg16xH_r0_generic, sadAvg16xH_r1_generic, sadAvg16xH_r0_sse, sadAvg16xH_r1_sse,
    sadAvg8xH_r0_generic, sadAvg8xH_r1_generic;
// These keep the sum of each eight columns modulo 65536, which is exact up to 32 rows.
extern const SadAvg sadAvg16xH_r0_sse2, sadAvg16xH_r1_sse2, sadAvg8xH_r0_sse, sadAvg8xH_r1_sse;

using SadAvg4 = uint32_t (*)(const uint8_t* cur, int curStride, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                             const uint8_t* d, int aStride, int bStride, int cStride, int dStride, int h);
extern const SadAvg4 sadAvg4_16xH_r0_generic, sadAvg4_16xH_r1_generic, sadAvg4_16xH_r0_sse, sadAvg4_16xH_r1_sse;

// Against the prediction of halfSampleMode(dx, dy). For a mode outside 0 to 3 the 16-wide kernels measure the
// full-sample position, the portable 8x8 kernels give 0, and the SSE2 8x8 members measure the diagonal one.
using HpelMetric = uint32_t (*)(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int dx, int dy);
extern const HpelMetric sadHpel8x8_r0_generic, sadHpel8x8_r1_generic, sadHpel8x8_r0_sse2, sadHpel8x8_r1_sse2;
extern const HpelMetric sadHpel16x16_r0_generic, sadHpel16x16_r1_generic, sadHpel16x16_r0_sse, sadHpel16x16_r1_sse,
    sadHpel16x16_r0_sse2, sadHpel16x16_r1_sse2, sadHpel16x16_r0_sse3, sadHpel16x16_r1_sse3;
extern const HpelMetric sadHpel16x8_r0_generic, sadHpel16x8_r1_generic, sadHpel16x8_r0_sse, sadHpel16x8_r1_sse;
extern const HpelMetric ssdHpel16x16_r0_generic, ssdHpel16x16_r1_generic, ssdHpel16x16_r0_sse2, ssdHpel16x16_r1_sse2,
    ssdHpel16x8_r0_generic, ssdHpel16x8_r1_generic, ssdHpel8x8_r0_generic, ssdHpel8x8_r1_generic;

using SsdPix = uint32_t (*)(const uint8_t* a, const uint8_t* b, int aStride, int bStride);
extern const SsdPix ssdPix8x8_generic, ssdPix8x8_mmx;

// Each square times its weight, and the sum divided by 64 and rounded. The weights have b's stride.
using SsdWeighted = uint32_t (*)(const uint8_t* a, const uint8_t* b, int aStride, int bStride, const uint8_t* weights);
extern const SsdWeighted ssdWeighted8x8_generic;

}  // namespace qumo::encoder
