// Turns one chunk into at most one picture for the caller.
//
// A packed stream puts a B-VOP into the chunk of the reference before it, and a placeholder into a later chunk. The
// driver decodes both VOPs at once or, for smooth playback, lets the B-VOP wait and decodes it in the placeholder's
// stead (vop_queue.h).
#pragma once

#include "mpeg4/decoder_handle.h"
#include "mpeg4/vop_queue.h"

namespace qumo::mpeg4 {

// Without a layer header, the widths of vop_time_increment are tried from 15 bits down.
inline constexpr int kTimeResolutionGuesses = 16;

struct Mpeg4Handle : DecoderHandle {
    // As of OP_INIT, for OP_GET_INFO.
    uint32_t outputFourCC = 0;
    int32_t outputBitCount = 0;

    DecoderResult headerStatus = RESULT_BAD_SIZE;  // RESULT_OK while there is a stream header to decode by
    int timeResolutionGuess = kTimeResolutionGuesses;
    VopType lastVopType = VopType::I;

    VopQueue waitingVops;
};

DecoderResult decodeFrame(Mpeg4Handle& handle, const DecodeRequest& request);

// Stops before the chunk's first VOP. It allocates the frame buffers too, and so fixes the frame size.
DecoderResult decodeHeadersOnly(Mpeg4Handle& handle, const uint8_t* data, size_t length);

void flush(Mpeg4Handle& handle);

}  // namespace qumo::mpeg4
