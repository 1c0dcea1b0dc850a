// What the entries of MPEG-4 and of the older family have in common.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeg4/core/decoder_instance.h"
#include "qumo/decoder.h"

namespace qumo::mpeg4 {

// Each codec derives its handle from this.
struct DecoderHandle {
    DecoderInstance instance;
};

// A chunk, and where its picture goes.
struct DecodeRequest {
    const uint8_t* data = nullptr;
    size_t length = 0;
    uint8_t* output = nullptr;  // null when none is wanted
    int stride = 0;             // 0 for the width
    bool skipSmallChunks = false;
};

// Decodes a chunk with instance.reader. As many bytes count as consumed as the reader spans afterwards.
using FrameDriver = DecoderResult (*)(DecoderHandle& handle, const DecodeRequest& request);

// Whether a record's pointer and length describe a chunk.
inline bool isChunk(const uint8_t* input, int32_t length) { return length == 0 || (length > 0 && input != nullptr); }

// OP_DECODE: checks and advances the frame record, skips small chunks on request, and fills the frame information.
DecoderResult decodeRecord(DecoderHandle& handle, void* param1, void* param2, FrameDriver driver);

// OP_SET_OPTION for the options of the output stage; others are ignored. `handle` may be null.
DecoderResult setCoreOption(DecoderHandle* handle, const void* value, DecoderOption code);

// Allocates all that depends on the picture size, unless that has been done. After a failure it can be tried again.
DecoderResult ensureFrameBuffers(DecoderInstance& instance);

// After every picture, shown or not.
void countPicture(DecoderState& state);

}  // namespace qumo::mpeg4
