// Rewrites a chunk in another entropy coding. The pictures stay the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "converter/stream_params.h"
#include "qumo/decoder.h"

namespace qumo::converter {

// Any other value is taken as the last.
enum TranscodeMode : int32_t { TRANSCODE_MP4_TO_QM51 = 1, TRANSCODE_311_TO_QM51 = 2, TRANSCODE_QM51_TO_MP4 = 3 };

inline constexpr int32_t kKeyFrameFlag = 0x10;

// After a failure `length` and `flags` are 0.
struct Transcoded {
    DecoderResult result = RESULT_OK;
    size_t length = 0;          // of the output
    int32_t flags = 0;          // kKeyFrameFlag for an I-VOP
    size_t capacityNeeded = 0;  // set only when the buffer was too small
};

// `params` belongs to the stream, and starts with nothing but the frame size. B-VOPs, and chunks without a usable VOP
// header, are copied. The failures:
//
//     RESULT_OUT_OF_MEMORY   also when `output` is too small; the same chunk can then be given again
//     RESULT_BAD_SIZE        a picture of 16 pixels or less in width, or of more than 2048 either way
//     RESULT_INVALID         damaged macroblock data, or something that the output has no way to say
Transcoded transcodeFrame(StreamParams& params, std::span<const uint8_t> input, std::span<uint8_t> output,
                          TranscodeMode mode);

}  // namespace qumo::converter
