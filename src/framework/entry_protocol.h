// The steps of the entry protocol that are the same for every codec.
#pragma once

#include "framework/memory.h"
#include "framework/padded_picture.h"
#include "qumo/decoder.h"

namespace qumo {

// OP_INIT: makes a Handle and runs `init(handle, record)` on it. A failure leaves nothing allocated and null in
// *param1.
template <class Handle, class Init>
DecoderResult createHandle(void* param1, const void* param2, Init init) {
    if (param1 == nullptr) return RESULT_INVALID;
    void*& stored = *static_cast<void**>(param1);
    stored = nullptr;
    if (param2 == nullptr) return RESULT_INVALID;

    Owned<Handle> handle = makeOwned<Handle>();
    if (!handle) return RESULT_OUT_OF_MEMORY;
    const DecoderResult result = init(*handle, *static_cast<const DecoderInitRecord*>(param2));
    if (result == RESULT_OK) stored = handle.release();
    return result;
}

// OP_RELEASE.
template <class Handle>
DecoderResult releaseHandle(Handle* handle) {
    OwnedDeleter{}(handle);
    return RESULT_OK;
}

// OP_DECODE of a codec that tells of a chunk only which picture it wrote: fills the FrameInfoRecord at param2, if
// any, with the planes of `written`, or with none where the call wrote no picture.
inline void tellWrittenPicture(void* param2, const PaddedPicture* written) {
    if (param2 == nullptr) return;
    FrameInfoRecord& info = *static_cast<FrameInfoRecord*>(param2);
    info = {};
    if (written == nullptr) return;
    info.planeY = written->originY;
    info.planeU = written->originU;
    info.planeV = written->originV;
    info.lumaStride = written->lumaStride;
    info.chromaStride = written->chromaStride;
}

// The option that param2 of OP_SET_OPTION names.
inline DecoderOption optionCode(const void* param2) {
    return param2 != nullptr ? *static_cast<const DecoderOption*>(param2) : DecoderOption{OPTION_OUTPUT_FORMAT};
}

}  // namespace qumo
