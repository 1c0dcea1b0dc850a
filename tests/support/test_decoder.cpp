/*
 * Sizes the buffers and fills the records for a decoder entry, then sends every request through
 * call(), which adds the handle. Construction runs OP_INIT, and the destructor runs OP_RELEASE
 * only if that left a handle.
 */
#include "support/test_decoder.h"

#include <cstdlib>

namespace qumo::test {

size_t outputSize(const OutputFormatRecord& format) {
    if (format.width < 1) return 0;
    const size_t width = format.width;
    const size_t height = std::abs(format.height);
    switch (format.compression) {
        case OUTPUT_I420:
        case OUTPUT_IYUV:
        case OUTPUT_YV12: return planarPictureSize(format.width, static_cast<int32_t>(height));
        case OUTPUT_YUY2:
        case OUTPUT_UYVY:
        case OUTPUT_BITFIELDS: return 2 * width * height;
        case OUTPUT_ARGB: return 4 * width * height;
        // Rows of 24 bits are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored
        // as 16.
        default: return (format.bitCount == 24 ? (3 * width + 3) / 4 * 4 : format.bitCount / 8 * width) * height;
    }
}

DecoderInitRecord initRecord(uint32_t codec, const OutputFormatRecord& format) {
    const bool rgb = format.compression == OUTPUT_RGB || format.compression == OUTPUT_BITFIELDS ||
                     format.compression == OUTPUT_ARGB || format.compression == OUTPUT_ABGR;
    DecoderInitRecord init{};
    init.format = format;
    init.bottomUp = rgb && format.height > 0;
    init.inputFourCC = codec;
    init.frameWidth = format.width;
    init.frameHeight = std::abs(format.height);
    return init;
}

// The members are declared in this order, so entry_ is set and handle_ is null before OP_INIT
// runs.
TestDecoder::TestDecoder(DecoderEntry entry, DecoderInitRecord init)
    : picture(outputSize(init.format)), entry_(entry), initResult_(entry_(nullptr, OP_INIT, &handle_, &init)) {}

TestDecoder::~TestDecoder() {
    if (handle_ != nullptr) call(OP_RELEASE);
}

DecoderResult TestDecoder::call(DecoderOp op, void* param1, void* param2) {
    return entry_(handle_, op, param1, param2);
}

DecoderResult TestDecoder::set(DecoderOption option, int32_t value) { return call(OP_SET_OPTION, &value, &option); }

DecoderResult TestDecoder::setFormat(OutputFormatRecord format) {
    const DecoderResult result = call(OP_SET_OPTION, &format);
    // A new vector, since resizing the old one could keep a larger block.
    if (result == RESULT_OK) picture = std::vector<uint8_t>(outputSize(format));
    return result;
}

DecoderResult TestDecoder::decode(std::span<const uint8_t> chunk, const DecoderFrameRecord& flags) {
    chunk_ = std::vector<uint8_t>(chunk.begin(), chunk.end());
    // This overwrites the whole record, so the chunk and output fields must be set after it.
    frame = flags;
    frame.input = chunk_.data();
    frame.inputLength = static_cast<int32_t>(chunk_.size());
    frame.output = picture.data();
    return call(OP_DECODE, &frame, &frameInfo);
}

}  // namespace qumo::test
