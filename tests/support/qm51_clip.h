// Makes QM51 clips, with the library's own converter.
#pragma once

#include <span>

#include "converter/transcoder.h"
#include "support/clip.h"

namespace qumo::test {

struct ConvertedChunk : converter::Transcoded {
    Bytes bytes;
};

// Into a buffer of exactly the size needed.
ConvertedChunk convertChunk(converter::StreamParams& params, std::span<const uint8_t> chunk,
                            converter::TranscodeMode mode);

// An MPEG-4 clip or one of the older family, as its FourCC tells. Throws std::runtime_error if a chunk is refused.
Clip toQm51(const Clip& clip);

}  // namespace qumo::test
