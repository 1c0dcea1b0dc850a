/*
 * Dispatches each operation to the decoder: init creates the handle, and the others cast it back
 * and pass on the record behind `param1`.
 */
#include "h264/entry.h"

#include "framework/entry_protocol.h"
#include "h264/decoder.h"

namespace qumo::h264 {

DecoderResult decoderEntry_avc(void* handle, DecoderOp op, void* param1, void* param2) {
    // Handled before the null check, as no decoder exists yet.
    if (op == OP_INIT) return createHandle<AvcDecoder>(param1, param2, decoderInit_avc);
    auto* decoder = static_cast<AvcDecoder*>(handle);
    if (decoder == nullptr) return RESULT_INVALID;

    switch (op) {
        case OP_RELEASE: return releaseHandle(decoder);
        case OP_GET_INFO:
            if (param1 == nullptr) return RESULT_INVALID;
            return getInfo_avc(*decoder, *static_cast<DecoderInfoRecord*>(param1));
        case OP_DECODE:
            if (param1 == nullptr) return RESULT_INVALID;
            return decodeFrame_avc(*decoder, *static_cast<DecoderFrameRecord*>(param1), param2);
        // Options are accepted and have no effect.
        case OP_SET_OPTION: return RESULT_OK;
        default: return RESULT_INVALID;
    }
}

}  // namespace qumo::h264
