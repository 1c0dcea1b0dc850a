// The entry of QM51 streams: the MPEG-4 entry, with every chunk rewritten as plain MPEG-4 on its way there.
#pragma once

#include "qumo/decoder.h"

namespace qumo::converter {

DecoderResult decoderEntry_qm51(void* handle, DecoderOp op, void* param1, void* param2);

}  // namespace qumo::converter
