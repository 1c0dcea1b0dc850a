// The bars whose length shows the postprocessing level. Each road has its own, in the first eight rows of the buffer.
#pragma once

#include "mpeg4/core/decoder_state.h"

namespace qumo::mpeg4 {

// The picture road's: three pixels a level, whose first bytes become 255.
void drawPostprocIndicator(const DecoderState& state);

// The macroblock road's: five pixels a level, green in RGB and of the highest luma in YUV.
void drawDebugBar(const DecoderState& state);

}  // namespace qumo::mpeg4
