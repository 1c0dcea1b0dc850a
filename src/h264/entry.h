// The entry of the codec id QAVC: H.264 frames of I and P slices in CAVLC.
#pragma once

#include "qumo/decoder.h"

namespace qumo::h264 {

DecoderResult decoderEntry_avc(void* handle, DecoderOp op, void* param1, void* param2);

}  // namespace qumo::h264
