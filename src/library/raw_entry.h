// The entry for uncompressed planar 4:2:0 pictures, one to a chunk.
#pragma once

#include "qumo/decoder.h"

namespace qumo {

DecoderResult decoderEntry_yuv(void* handle, DecoderOp op, void* param1, void* param2);

}  // namespace qumo
