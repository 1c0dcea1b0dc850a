/*
 * Maps the operations of the decoder interface onto an Mpeg4Handle. decoderEntry_qm50 first serves
 * the operations that deal with a null handle themselves, then refuses a null handle for the rest.
 * Decoding goes through the shared decodeRecord, which calls back into decodeFrame, while header
 * queries and flushes go straight to the frame driver.
 */
#include "mpeg4/entry.h"

#include "framework/entry_protocol.h"
#include "framework/fourcc.h"
#include "mpeg4/frame_driver.h"
#include "mpeg4/output/options.h"

namespace qumo::mpeg4 {
namespace {

CoreVersion coreVersionOf(uint32_t inputFourCC) {
    switch (lowerFourCC(inputFourCC)) {
        case fourCC("qumo"):
        case fourCC("qm50"):
        case fourCC("xvid"): return CoreVersion::Qumo;
        default: return CoreVersion::Generic;
    }
}

DecoderResult decoderInit_qm50(Mpeg4Handle& handle, const DecoderInitRecord& init) {
    // Must come first, as the output format is set in the state of this instance.
    createDecoder(handle.instance, coreVersionOf(init.inputFourCC));
    const DecoderResult result = initOutputFormat(handle.instance.state, init.format);
    handle.outputFourCC = init.format.compression;
    // Read back from the state, after the format has been set, and not from the caller's record.
    handle.outputBitCount = handle.instance.state.output.bitsPerPixel;
    return result;
}

// More than a query: it replaces the reader, takes over the headers it parses and can allocate the
// frame buffers, which fixes the picture size. The caller's input pointer and length do not move,
// so the same chunk can be decoded next.
DecoderResult getInfo_qm50(Mpeg4Handle& handle, DecoderInfoRecord* info) {
    if (info == nullptr || !isChunk(info->input, info->inputLength)) return RESULT_INVALID;
    const DecoderResult result = decodeHeadersOnly(handle, info->input, static_cast<size_t>(info->inputLength));
    if (result != RESULT_OK) return result;

    const DecoderState& state = handle.instance.state;
    info->outputFourCC = handle.outputFourCC;
    info->outputBitCount = handle.outputBitCount;
    info->width = state.width;
    info->height = state.height;
    info->pixelAspectX = state.vol.parWidth;
    info->pixelAspectY = state.vol.parHeight;
    return RESULT_OK;
}

DecoderResult decodeFrame_qm50(Mpeg4Handle& handle, void* param1, void* param2) {
    if (const auto* frame = static_cast<const DecoderFrameRecord*>(param1)) {
        // Widened before use: from 268435456 bytes on, the number of bits no longer fits in 32
        // bits. A null record gets past this check and is refused by decodeRecord.
        handle.instance.state.profile.checkMax(Limit::ChunkBits, int64_t{8} * frame->inputLength);
    }
    return decodeRecord(handle, param1, param2, [](DecoderHandle& base, const DecodeRequest& request) {
        // The cast holds because decodeRecord hands back the very handle it was given, here an
        // Mpeg4Handle.
        return decodeFrame(static_cast<Mpeg4Handle&>(base), request);
    });
}

DecoderResult setOption_qm50(Mpeg4Handle* handle, const void* value, DecoderOption code) {
    // A null handle may go on to setCoreOption, which can check an output format without one.
    if (code != OPTION_SMOOTH_PLAYBACK) return setCoreOption(handle, value, code);
    if (handle == nullptr || value == nullptr) return RESULT_INVALID;
    // When this is switched off while VOPs wait, the next run of decodeVops treats each as due and
    // empties the queue in one call.
    handle->instance.state.smoothPlayback = *static_cast<const int32_t*>(value) != 0;
    return RESULT_OK;
}

// This operation alone reports a missing handle or record as a want of memory.
DecoderResult setProfileCheck(Mpeg4Handle* handle, const ProfileCheckConfig* config) {
    if (handle == nullptr || config == nullptr) return RESULT_OUT_OF_MEMORY;
    handle->instance.state.profile.configure(*config);
    return RESULT_OK;
}

DecoderResult getProfileStatus(const Mpeg4Handle& handle, int32_t* profiles) {
    if (profiles == nullptr) return RESULT_INVALID;
    *profiles = handle.instance.state.profile.conformingProfiles();
    return RESULT_OK;
}

}  // namespace

DecoderResult decoderEntry_qm50(void* handle, DecoderOp op, void* param1, void* param2) {
    auto* const decoder = static_cast<Mpeg4Handle*>(handle);
    // These operations stand before the null check: OP_INIT makes the handle, and the other two
    // answer for a null one in their own way.
    switch (op) {
        case OP_INIT: return createHandle<Mpeg4Handle>(param1, param2, decoderInit_qm50);
        case OP_SET_OPTION: return setOption_qm50(decoder, param1, optionCode(param2));
        case OP_SET_PROFILE_CHECK: return setProfileCheck(decoder, static_cast<const ProfileCheckConfig*>(param1));
        default: break;
    }
    if (decoder == nullptr) return RESULT_INVALID;
    switch (op) {
        case OP_RELEASE: return releaseHandle(decoder);
        case OP_GET_INFO: return getInfo_qm50(*decoder, static_cast<DecoderInfoRecord*>(param1));
        case OP_DECODE: return decodeFrame_qm50(*decoder, param1, param2);
        // The layer header and frame buffers stay, so decoding can go on without a new header;
        // waiting VOPs are dropped undecoded.
        case OP_FLUSH: flush(*decoder); return RESULT_OK;
        case OP_GET_PROFILE_STATUS: return getProfileStatus(*decoder, static_cast<int32_t*>(param1));
        default: return RESULT_INVALID;
    }
}

}  // namespace qumo::mpeg4
