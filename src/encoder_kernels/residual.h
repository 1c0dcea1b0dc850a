// Predictions, and the residuals that they leave: the block being encoded minus its prediction, as 8x8 blocks.
// Every member gives its portable kernel's result. A half-sample mode outside 0 to 3 is the full-sample position.
#pragma once

#include <cstdint>

namespace qumo::encoder {

// Rows of 16 half samples: 16 at a pitch of 17 (H), 17 at a pitch of 16 (V), or 17 at a pitch of 17 (HV).
using HpelPlane = void (*)(const uint8_t* src, int srcStride, uint8_t* dst);
extern const HpelPlane hpelPlaneH16_r0_generic, hpelPlaneH16_r1_generic, hpelPlaneV16_r0_generic,
    hpelPlaneV16_r1_generic, hpelPlaneHV16_r0_generic, hpelPlaneHV16_r1_generic;
extern const HpelPlane hpelPlaneH16_r0_sse2, hpelPlaneH16_r1_sse2, hpelPlaneV16_r0_sse2, hpelPlaneV16_r1_sse2,
    hpelPlaneHV16_r0_sse2, hpelPlaneHV16_r1_sse2;

using DiffHpel = void (*)(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int dx,
                          int dy);
// Two blocks side by side, the left one first in `out`.
extern const DiffHpel diffHpel8x8_r0_generic, diffHpel8x8_r1_generic, diffHpel8x8_r0_sse, diffHpel8x8_r1_sse;
// One block.
extern const DiffHpel diffHpel8x8b_r0_generic, diffHpel8x8b_r1_generic, diffHpel8x8b_r0_sse, diffHpel8x8b_r1_sse;
// One field of a block: every other row of `out`.
extern const DiffHpel diffHpel8x4_r0_generic, diffHpel8x4_r1_generic;

using DiffAvg = void (*)(const uint8_t* a, int aStride, const uint8_t* b, int bStride, const uint8_t* cur,
                         int curStride, int16_t* out);
extern const DiffAvg diffAvg8x8_r0_generic, diffAvg8x8_r1_generic, diffAvg8x8_r0_sse2, diffAvg8x8_r1_sse2;

using DiffAvg4 = void (*)(const uint8_t* a, int aStride, const uint8_t* b, int bStride, const uint8_t* c, int cStride,
                          const uint8_t* d, int dStride, const uint8_t* cur, int curStride, int16_t* out);
extern const DiffAvg4 diffAvg4_8x8_r0_generic, diffAvg4_8x8_r1_generic;

// These also store the prediction, at the reference's stride. Any `h` but 8 fills every other row of `out`.
using PredictDiffRows = void (*)(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                                 int curStride, int dx, int dy, int h);
extern const PredictDiffRows predictDiff8xH_r0_generic, predictDiff8xH_r1_generic, predictDiff8xH_r0_sse,
    predictDiff8xH_r1_sse;

using PredictDiff = void (*)(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                             int curStride, int dx, int dy);
extern const PredictDiff predictDiff16x8_r0_generic, predictDiff16x8_r1_generic, predictDiff16x8_r0_sse,
    predictDiff16x8_r1_sse;

// The prediction is a copy of the reference. Returns the SAD.
using CopyDiffSad = uint32_t (*)(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride,
                                 int predStride, int curStride);
extern const CopyDiffSad copyDiffSad8x8_generic, copyDiffSad8x8_mmx, copyDiffSad8x8_sse;

}  // namespace qumo::encoder
