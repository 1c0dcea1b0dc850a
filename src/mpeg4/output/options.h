// The output format, and the options that change what is drawn.
#pragma once

#include <cstdint>

#include "mpeg4/core/decoder_state.h"
#include "qumo/decoder.h"

namespace qumo::mpeg4 {

// Whether a format would be taken, for a caller without a handle. OUTPUT_ABGR passes with any bit count.
DecoderResult checkOutputFormat(const OutputFormatRecord& format);

// Chooses the format's converters, and takes its size for that of the caller's buffer, to which pictures are cut. The
// picture size stays that of the stream. A refused format changes nothing.
DecoderResult setOutputFormat(DecoderState& state, const OutputFormatRecord& format);

// The same for OP_INIT, whose caller need not know the size yet.
DecoderResult initOutputFormat(DecoderState& state, const OutputFormatRecord& format);

// Ignores values out of range, and the options that are not the output stage's.
void setOutputOption(DecoderState& state, DecoderOption code, int32_t value);

}  // namespace qumo::mpeg4
