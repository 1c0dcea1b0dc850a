// The handle of the H.264 entry and its operations, which walk the NAL units of a chunk.
#pragma once

#include "framework/color/color_converter.h"
#include "framework/memory.h"
#include "h264/parameter_sets.h"
#include "h264/picture_decoder.h"
#include "qumo/decoder.h"

namespace qumo::h264 {

struct AvcDecoder {
    OutputFormatRecord format{};  // as given at init, with the converter's bits per pixel
    ColorConverterDescriptor converter;
    ParameterSets parameterSets;
    PictureDecoder pictures;
    Buffer<uint8_t> unescaped;  // for a chunk that has to stay as it is
};

DecoderResult decoderInit_avc(AvcDecoder& decoder, const DecoderInitRecord& init);

// Reads up to the first IDR slice, and reports its size.
DecoderResult getInfo_avc(AvcDecoder& decoder, DecoderInfoRecord& info);

// Decodes at most one picture, and leaves the rest of the chunk in the record. A damaged unit costs only itself and
// is no failure; a refused one gives the call its result. A chunk that begins no picture hands out none: it writes
// no output, and leaves the record's decoded flag and order count as they were. `frameInfo`, a FrameInfoRecord or
// null, is told the planes of the picture written to the output, or none.
DecoderResult decodeFrame_avc(AvcDecoder& decoder, DecoderFrameRecord& frame, void* frameInfo);

}  // namespace qumo::h264
