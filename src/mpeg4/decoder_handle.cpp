/*
 * Carries one decode call from the caller's frame record to the codec's driver and back, and holds
 * the steps around it that the codecs share. decodeRecord checks the record, runs the driver, then
 * reports from the state and reader that the driver left behind. The other functions set output
 * options, allocate the frame and output buffers together, and close a picture.
 */
#include "mpeg4/decoder_handle.h"

#include <algorithm>

#include "mpeg4/output/options.h"
#include "mpeg4/output/output_stage.h"

namespace qumo::mpeg4 {
namespace {

constexpr int32_t kLargestSmallChunk = 8;

FrameInfoRecord getFrameInfo(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    FrameInfoRecord info{};
    // Without buffers the map pointer and stride stay zero from the initialiser.
    if (instance.hasFrameBuffers()) {
        info.quantMap = &state.maps.mbQuant(0, 0);
        info.quantStride = state.maps.mbQuant.stride();
    }
    info.vopCodingType = static_cast<int32_t>(state.vop.vopCodingType);
    info.bitsConsumed = static_cast<int32_t>(std::min<size_t>(instance.reader.position(), INT32_MAX));
    info.frameCounter = state.frameCounter;
    info.vopCoded = state.vop.vopCoded ? 1 : 0;
    info.unsupportedReason = state.unsupportedReason;
    info.planeY = state.output.lastWrittenPicture[0];
    info.planeU = state.output.lastWrittenPicture[1];
    info.planeV = state.output.lastWrittenPicture[2];
    info.lumaStride = state.geometry.lumaStride;
    info.chromaStride = state.geometry.chromaStride;
    return info;
}

}  // namespace

DecoderResult decodeRecord(DecoderHandle& handle, void* param1, void* param2, FrameDriver driver) {
    auto* const frame = static_cast<DecoderFrameRecord*>(param1);
    if (frame == nullptr || !isChunk(frame->input, frame->inputLength)) return RESULT_INVALID;

    DecoderInstance& instance = handle.instance;
    const DecodeRequest request = {frame->input, static_cast<size_t>(frame->inputLength), frame->output,
                                   std::max(frame->outputStride, 0), frame->skipSmallChunks != 0};
    // With skipping on, a chunk of 8 bytes is passed over and one of 9 is decoded.
    const bool skipped = request.skipSmallChunks && frame->inputLength <= kLargestSmallChunk;
    DecoderResult result = RESULT_OK;
    size_t consumed = request.length;
    if (skipped) {
        // The frame information then shows null planes, not those of an earlier picture.
        instance.state.output.lastWrittenPicture = {};
    } else {
        result = driver(handle, request);
        // The reader may have ended on a VOP saved from a longer chunk.
        consumed = std::min(consumed, instance.reader.size());
    }

    // Filled even when the driver fails, and only after it has run, since the values come from its
    // state.
    if (param2 != nullptr) *static_cast<FrameInfoRecord*>(param2) = getFrameInfo(instance);
    frame->decoded = skipped ? 0 : 1;
    frame->outputStride = request.stride;
    // If the driver cuts the reader to 40 of 100 bytes, input moves on by 40 and 60 remain to be
    // passed again.
    frame->input += consumed;
    frame->inputLength -= static_cast<int32_t>(consumed);
    return result;
}

DecoderResult setCoreOption(DecoderHandle* handle, const void* value, DecoderOption code) {
    if (code == OPTION_OUTPUT_FORMAT) {
        if (value == nullptr) return RESULT_INVALID;
        const auto& format = *static_cast<const OutputFormatRecord*>(value);
        // Without a handle the format is only checked, so a caller can ask before OP_INIT.
        return handle != nullptr ? setOutputFormat(handle->instance.state, format) : checkOutputFormat(format);
    }
    if (handle == nullptr) return RESULT_INVALID;
    // Tested before the value, so an ignored option succeeds even with a null value.
    if (code < 0 || code > OPTION_SHOW_POSTPROC) return RESULT_OK;
    if (value == nullptr) return RESULT_INVALID;
    setOutputOption(handle->instance.state, code, *static_cast<const int32_t*>(value));
    return RESULT_OK;
}

DecoderResult ensureFrameBuffers(DecoderInstance& instance) {
    if (instance.hasFrameBuffers()) return RESULT_OK;
    if (const DecoderResult result = allocFrameBuffers(instance); result != RESULT_OK) return result;
    if (allocOutputBuffers(instance.state)) return RESULT_OK;
    // Undoes the first allocation, or hasFrameBuffers() would let the next call return early
    // without output buffers.
    releaseFrameBuffers(instance);
    return RESULT_OUT_OF_MEMORY;
}

void countPicture(DecoderState& state) {
    // Stops at the maximum: repeatLastFrame takes 0 to mean that there is no picture yet.
    if (state.frameCounter < INT32_MAX) ++state.frameCounter;
    swapReferenceFrames(state);
}

}  // namespace qumo::mpeg4
