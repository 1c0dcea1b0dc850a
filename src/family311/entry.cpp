/*
 * Serves the operations on one decoder handle, from creation through options and decoding to
 * release. A decode request passes through the shared record handling into decodeFrameCore_311,
 * which sets up output and buffers, parses the header, copies what the MPEG-4 core needs into its
 * state and then decodes the macroblocks. The handle keeps the picture header between calls,
 * because later pictures depend on values from earlier ones.
 */
#include "family311/entry.h"

#include "family311/picture_decoder.h"
#include "framework/entry_protocol.h"
#include "mpeg4/decoder_handle.h"
#include "mpeg4/motion/prediction.h"
#include "mpeg4/output/options.h"
#include "mpeg4/output/output_stage.h"
#include "postproc/logo.h"

namespace qumo::family311 {
namespace {

// Deriving from the core's handle lets the shared functions work on the base part. The cast back
// in decodeFrame_311 is valid because the object was created as a FamilyHandle.
struct FamilyHandle : mpeg4::DecoderHandle {
    FamilyState family;
};

// No header will give the size: the pictures have that of the latest output format, until the frame buffers have one.
// A size that is missing at init has to come with another output format.
void takePictureSizeOfFormat(mpeg4::DecoderState& state) {
    state.width = state.output.declaredWidth;
    state.height = state.output.declaredHeight;
}

DecoderResult decoderInit_311(FamilyHandle& handle, const DecoderInitRecord& init) {
    mpeg4::DecoderState& state = handle.instance.state;
    createDecoder(handle.instance, mpeg4::CoreVersion::OlderFamily);
    if (const DecoderResult result = initOutputFormat(state, init.format); result != RESULT_OK) return result;
    // Unlike MPEG-4, the family takes the order of the rows from this format already, where it has a size.
    static_cast<void>(setOutputFormat(state, init.format));
    takePictureSizeOfFormat(state);
    return RESULT_OK;
}

DecoderResult ensureBuffers(FamilyHandle& handle) {
    // The frame buffers come first, as the pattern grid takes its dimensions from the geometry
    // read afterwards. Once the grid is allocated, later pictures reuse it.
    if (const DecoderResult result = ensureFrameBuffers(handle.instance); result != RESULT_OK) return result;
    const mpeg4::Geometry& geometry = handle.instance.state.geometry;
    Grid<uint8_t>& patterns = handle.family.mbCodedPatterns;
    return !patterns.empty() || patterns.allocate(geometry.mbWidth, geometry.mbHeight) ? RESULT_OK
                                                                                       : RESULT_OUT_OF_MEMORY;
}

DecoderResult decodeFrameCore_311(FamilyHandle& handle, const mpeg4::DecodeRequest& request) {
    mpeg4::DecoderInstance& instance = handle.instance;
    mpeg4::DecoderState& state = instance.state;
    beginOutput(state, request.output, request.stride);
    // A container's stand-in for a dropped picture. Decoded, its zeros would make a picture and a reference.
    if (request.length == 0) return RESULT_BAD_SIZE;
    instance.reader = BitWindow(request.data, request.length);
    if (const DecoderResult result = ensureBuffers(handle); result != RESULT_OK) return result;

    PictureHeader& picture = handle.family.picture;
    // Parsing changes state that lasts, such as the alternating rounding type, so it waits until
    // the request has data and buffers. A request refused above leaves the header as the last
    // picture left it.
    parsePictureHeader_311(instance.reader, picture);
    state.vop.vopCodingType = static_cast<mpeg4::VopType>(picture.type);
    state.vop.roundingType = picture.roundingType;
    selectMcFunctions(instance);
    postproc::updateLogoFade(state.frameCounter, state.output.logoAlpha);
    decodePicture_311(instance, handle.family);
    // Counting comes last, so the logo fade above sees the number before this picture, and refused
    // requests do not count.
    countPicture(state);
    return RESULT_OK;
}

DecoderResult decodeFrame_311(FamilyHandle& handle, void* param1, void* param2) {
    return decodeRecord(handle, param1, param2, [](mpeg4::DecoderHandle& base, const mpeg4::DecodeRequest& request) {
        return decodeFrameCore_311(static_cast<FamilyHandle&>(base), request);
    });
}

DecoderResult setOption_311(FamilyHandle* handle, const void* value, DecoderOption code) {
    // Options numbered above OPTION_HIDE_LOGO are accepted without effect. This relies on the
    // order of the enumerators. A null handle passes on to setCoreOption, which determines the
    // result.
    if (handle != nullptr && code > OPTION_HIDE_LOGO) return RESULT_OK;
    const DecoderResult result = setCoreOption(handle, value, code);
    // The stream carries no size, so a new output format that was accepted also replaces the
    // picture size.
    if (handle != nullptr && code == OPTION_OUTPUT_FORMAT && result == RESULT_OK) {
        takePictureSizeOfFormat(handle->instance.state);
    }
    return result;
}

}  // namespace

DecoderResult decoderEntry_311(void* handle, DecoderOp op, void* param1, void* param2) {
    auto* const decoder = static_cast<FamilyHandle*>(handle);
    // Creation and options are handled before the null check: creation does not use the incoming
    // handle, and setOption_311 deals with a null one itself.
    if (op == OP_INIT) return createHandle<FamilyHandle>(param1, param2, decoderInit_311);
    if (op == OP_SET_OPTION) return setOption_311(decoder, param1, optionCode(param2));
    if (decoder == nullptr) return RESULT_INVALID;

    switch (op) {
        case OP_RELEASE: return releaseHandle(decoder);
        case OP_GET_INFO: return RESULT_NOT_SUPPORTED;
        case OP_DECODE: return decodeFrame_311(*decoder, param1, param2);
        case OP_FLUSH: return RESULT_OK;
        default: return RESULT_INVALID;
    }
}

}  // namespace qumo::family311
