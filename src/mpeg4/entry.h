// The entry of MPEG-4 Part 2 streams.
#pragma once

#include "qumo/decoder.h"

namespace qumo::mpeg4 {

DecoderResult decoderEntry_qm50(void* handle, DecoderOp op, void* param1, void* param2);

}  // namespace qumo::mpeg4
