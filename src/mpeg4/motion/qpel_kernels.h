// The 8-tap half-sample filter and the averages of quarter-sample interpolation. All members of a family agree.
#pragma once

#include "framework/dsp_table.h"

namespace qumo::mpeg4 {

inline constexpr int kQpelTaps = 8;
inline constexpr int kQpelMirror = 3;        // samples mirrored on each side of a block
inline constexpr int kQpelMirrorPitch = 24;  // of the mirrored block
inline constexpr int kQpelPitch = 17;        // of the blocks filtered from it

// Eight values, each halfway between the fourth and fifth of eight samples along a row or down a column.
QpelRowFilter qpelFilterH8_generic, qpelFilterH8_mmx, qpelFilterH8_sse2;
QpelColumnFilter qpelFilterV8_generic, qpelFilterV8_mmx, qpelFilterV8_sse2;

// height + 7 rows. `first` is a mirrored block, read from its column 3; the other two have kQpelPitch.
QpelAverage qpelAvg8_r1_generic, qpelAvg8_r1_mmx;
QpelAverage qpelAvg8_r0_generic, qpelAvg8_r0_sse;
QpelAverage qpelAvg16_r1_generic, qpelAvg16_r1_mmx, qpelAvg16_r1_sse2;
QpelAverage qpelAvg16_r0_generic, qpelAvg16_r0_sse, qpelAvg16_r0_sse2;

// Fills the table's six quarter-sample slots.
void initQpelKernels(DecoderDspTable& table, CpuFlags flags);

}  // namespace qumo::mpeg4
