// The entry of the older stream family, QUM3 to QUM6.
#pragma once

#include "qumo/decoder.h"

namespace qumo::family311 {

DecoderResult decoderEntry_311(void* handle, DecoderOp op, void* param1, void* param2);

}  // namespace qumo::family311
