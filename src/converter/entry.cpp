#include "converter/entry.h"

#include "converter/readers/mp4_headers.h"
#include "converter/transcoder.h"
#include "framework/entry_protocol.h"
#include "framework/memory.h"
#include "mpeg4/decoder_handle.h"
#include "mpeg4/entry.h"

namespace qumo::converter {
namespace {

using mpeg4::decoderEntry_qm50;

// All but the most skewed frames fit in twice their length and this.
constexpr size_t kSpareBytes = 2000;

struct DecoderReleaser {
    void operator()(void* decoder) const { decoderEntry_qm50(decoder, OP_RELEASE, nullptr, nullptr); }
};

struct ConverterHandle {
    std::unique_ptr<void, DecoderReleaser> decoder;
    StreamParams params;
};

// The record goes on unchanged: its input code chooses what the MPEG-4 decoder assumes of the stream's encoder until
// the stream's user data names one, and stored QM51 streams were made for what it chooses for their own code.
DecoderResult init(ConverterHandle& handle, DecoderInitRecord record) {
    handle.params.frameWidth = record.frameWidth;
    handle.params.frameHeight = record.frameHeight;
    void* decoder = nullptr;
    const DecoderResult result = decoderEntry_qm50(nullptr, OP_INIT, &decoder, &record);
    handle.decoder.reset(decoder);
    return result;
}

Transcoded convert(StreamParams& params, std::span<const uint8_t> chunk, Buffer<uint8_t>& buffer, size_t capacity) {
    if (!buffer.allocate(capacity)) return {.result = RESULT_OUT_OF_MEMORY};
    return transcodeFrame(params, chunk, buffer, TRANSCODE_QM51_TO_MP4);
}

// The caller's record stays as it is: what the MPEG-4 entry consumes is not the caller's chunk.
DecoderResult decode(ConverterHandle& handle, const DecoderFrameRecord* frame, void* frameInfo) {
    if (frame == nullptr || !mpeg4::isChunk(frame->input, frame->inputLength)) return RESULT_INVALID;
    const std::span<const uint8_t> chunk(frame->input, static_cast<size_t>(frame->inputLength));

    Buffer<uint8_t> buffer;
    Transcoded converted = convert(handle.params, chunk, buffer, 2 * chunk.size() + kSpareBytes);
    if (converted.capacityNeeded > 0) converted = convert(handle.params, chunk, buffer, converted.capacityNeeded);
    if (converted.result != RESULT_OK) return converted.result;

    DecoderFrameRecord plain = *frame;
    plain.input = buffer.data();
    plain.inputLength = static_cast<int32_t>(converted.length);
    return decoderEntry_qm50(handle.decoder.get(), OP_DECODE, &plain, frameInfo);
}

// The layer header given here holds for the chunks that follow, as that of a decoded chunk does.
DecoderResult getInfo(ConverterHandle& handle, DecoderInfoRecord* info) {
    if (info != nullptr && mpeg4::isChunk(info->input, info->inputLength)) {
        StreamBitReader reader(info->input, static_cast<size_t>(info->inputLength));
        ReadStreamHeaders(reader, handle.params);
        if (!handle.params.hasUsableSize()) return RESULT_BAD_SIZE;
    }
    return decoderEntry_qm50(handle.decoder.get(), OP_GET_INFO, info, nullptr);
}

}  // namespace

DecoderResult decoderEntry_qm51(void* handle, DecoderOp op, void* param1, void* param2) {
    if (op == OP_INIT) return createHandle<ConverterHandle>(param1, param2, init);
    auto* converter = static_cast<ConverterHandle*>(handle);
    if (converter == nullptr) return decoderEntry_qm50(nullptr, op, param1, param2);

    switch (op) {
        case OP_RELEASE: return releaseHandle(converter);
        case OP_GET_INFO: return getInfo(*converter, static_cast<DecoderInfoRecord*>(param1));
        case OP_DECODE: return decode(*converter, static_cast<const DecoderFrameRecord*>(param1), param2);
        default: return decoderEntry_qm50(converter->decoder.get(), op, param1, param2);
    }
}

}  // namespace qumo::converter
