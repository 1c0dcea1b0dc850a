// Quarter-sample interpolation of a whole luma block (ISO/IEC 14496-2).
#pragma once

#include "mpeg4/core/kernel_table.h"

namespace qumo::mpeg4 {

// The first goes stage by stage through the DSP table's kernels; the second mirrors in registers. They agree.
QpelBlockKernel interpolateQpel_generic, interpolateQpel_sse2;

// What encoder versions 400 to 502 made of an odd fx with fy not 0: means of the nearest whole and half samples.
QpelBlockKernel interpolateQpelOld;

}  // namespace qumo::mpeg4
