#include "mpeg4/frame_driver.h"

#include <cstdlib>
#include <optional>

#include "mpeg4/frame_slots.h"
#include "mpeg4/headers/sequence_headers.h"
#include "mpeg4/headers/short_header.h"
#include "mpeg4/headers/vol_parser.h"
#include "mpeg4/headers/vop_fields.h"
#include "mpeg4/headers/vop_parser.h"
#include "mpeg4/output/output_stage.h"
#include "mpeg4/vop_layer.h"
#include "postproc/logo.h"

namespace qumo::mpeg4 {
namespace {

// How many bits a VOP, or a VOP header that failed, may end from the end of its chunk before the time resolution is
// suspected.
constexpr int kVopSlackBits = 32;
constexpr int kHeaderSlackBits = 128;

// A longer chunk is not believed.
constexpr uint64_t kMaxBytesPerSample = 6;

// The result of one pass over a chunk. Empty when the chunk must be decoded again, with a new time resolution.
using Attempt = std::optional<DecoderResult>;

bool isCodedPrediction(const VopHeader& vop) {
    return vop.vopCoded && (vop.vopCodingType == VopType::P || vop.vopCodingType == VopType::S);
}

// A layer header that is refused or cannot be read leaves no header to decode by, up to the next usable one.
DecoderResult readLayerHeader(Mpeg4Handle& handle, bool headerOnly) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    HeaderResult result = parseVolHeader(reader, state, headerOnly);
    if (result == HeaderResult::Ok) {
        state.vol.shortVideoHeader = false;
    } else {
        result = parseShortVideoHeader(reader, state);
    }

    if (result == HeaderResult::Ok) handle.packedPending = false;
    if (result != HeaderResult::Absent) handle.headerStatus = result == HeaderResult::Ok ? RESULT_OK : RESULT_BAD_SIZE;
    return handle.headerStatus;
}

// Everything before the first VOP header.
DecoderResult readStreamHeaders(Mpeg4Handle& handle, bool headerOnly) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    postproc::updateLogoFade(state.frameCounter, state.output.logoAlpha);
    state.encoder.packedBitstream = false;

    parseVisualObjectSequence(reader, state);
    parseVisualObject(reader, state);
    if (const DecoderResult result = readLayerHeader(handle, headerOnly); result != RESULT_OK) return result;
    if (const DecoderResult result = ensureFrameBuffers(handle.instance); result != RESULT_OK) return result;

    const bool mayBeStuffed = handle.lastVopType == VopType::B || handle.lastVopType == VopType::S ||
                              state.vol.shape != LayerShape::Rectangular;
    if (mayBeStuffed) skipStuffingData(reader);
    parseGovHeader(reader);
    return RESULT_OK;
}

// Whether the reader's place calls for another pass with the next guess of the resolution.
bool retryTimeIncrementResolution(Mpeg4Handle& handle, int slackBits) {
    VolHeader& vol = handle.instance.state.vol;
    if (vol.timeResolutionKnown || vol.shortVideoHeader) return false;
    if (std::abs(handle.instance.reader.bitsLeft()) <= slackBits) return false;

    const bool guessesLeft = handle.timeResolutionGuess > 0;
    vol.vopTimeIncrementResolution = guessesLeft ? 1 << --handle.timeResolutionGuess : kDefaultTimeResolution;
    return guessesLeft;
}

// Leaves the rest of the chunk for the caller to pass again.
void dropUnreadBytes(Mpeg4BitReader& reader) {
    if (reader.bitsLeft() <= 0) return;
    const size_t position = reader.position();
    reader = Mpeg4BitReader(reader.data(), position / 8);
    reader.seek(position);
}

// False asks for another pass over the chunk.
bool decodeVop(Mpeg4Handle& handle, const DecodeRequest& request, bool wanted) {
    DecoderInstance& instance = handle.instance;
    DecoderState& state = instance.state;
    const bool isReference = state.vop.vopCodingType != VopType::B;
    selectFrameSlots(instance, request.skipSmallChunks && !state.smoothPlayback);
    if (!isReference && !wanted) return true;

    beginPicture(instance, wanted);
    const bool complete = decodeVopMacroblocks(instance);
    instance.kernels->endSimd();
    if (!complete) return true;

    if (request.skipSmallChunks) {
        dropUnreadBytes(instance.reader);
    } else if (retryTimeIncrementResolution(handle, kVopSlackBits)) {
        return false;
    }
    finishPicture(instance);
    if (isReference) swapReferenceSlots(instance);
    state.vol.timeResolutionKnown = true;
    return true;
}

// Decodes the VOP whose header was just read, and shows what the stream's kind has due. False as for decodeVop.
bool presentVop(Mpeg4Handle& handle, const DecodeRequest& request) {
    DecoderState& state = handle.instance.state;
    EncoderIdentity& encoder = state.encoder;
    const VopType type = state.vop.vopCodingType;
    if (type == VopType::I) {
        encoder.packedMode = encoder.packedBitstream;
        encoder.userDataModeM = encoder.userDataFlagM;
    }

    bool wanted = request.output != nullptr && (type != VopType::B || state.times.pastRefTime != kNoTime);
    if (!state.smoothPlayback) {
        // The picture due is the B-VOP that may follow in this chunk.
        if (encoder.packsVops() && isCodedPrediction(state.vop)) wanted = false;
    } else if (encoder.packedMode && type != VopType::B && !state.reordering.justFlushed && state.frameCounter != 0) {
        if (wanted) repeatLastFrame(handle.instance);
        wanted = false;
    }

    if (state.vop.vopCoded) {
        if (!decodeVop(handle, request, wanted)) return false;
    } else if (wanted) {
        repeatLastFrame(handle.instance);
    }
    handle.lastVopType = type;
    countPicture(state);
    return true;
}

// Finds a further VOP in the chunk, on any bit. It must follow an I-VOP at once, as it must in a chunk too long to
// be believed.
bool findPackedVop(Mpeg4BitReader& reader, const DecoderState& state) {
    const uint64_t samples = static_cast<uint64_t>(state.width) * static_cast<uint64_t>(state.height);
    const bool search = state.vop.vopCodingType != VopType::I && reader.size() <= kMaxBytesPerSample * samples;
    for (; reader.bitsLeft() >= kVopStartCode.length; reader.skip(1)) {
        if (nextIs(reader, kVopStartCode)) return true;
        if (!search) break;
    }
    return false;
}

// Puts the chunk's own VOP aside and turns the reader to the saved one, if there is one.
void turnToPendingVop(Mpeg4Handle& handle) {
    handle.displacedVop.save(handle.instance.reader);
    handle.packedPending = !handle.pendingVop.empty();
    if (handle.packedPending) handle.instance.reader = handle.pendingVop.reader();
}

// The VOP put aside is the next call's if it is a B-VOP; anything else was a placeholder.
void keepDisplacedBVop(Mpeg4Handle& handle) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    reader = handle.displacedVop.reader();
    handle.packedPending = parseVopHeader(reader, state) == HeaderResult::Ok && state.vop.vopCodingType == VopType::B;
    if (!handle.packedPending) return;
    reader.seek(0);
    handle.pendingVop.save(reader);
}

Attempt decodeVops(Mpeg4Handle& handle, const DecodeRequest& request) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    if (handle.packedPending) turnToPendingVop(handle);

    for (int vopIndexInChunk = 0;;) {
        if (state.vol.shortVideoHeader) {
            state.profile.checkAllowed(Tool::ShortVideoHeader);
        } else if (const HeaderResult result = parseVopHeader(reader, state); result != HeaderResult::Ok) {
            if (retryTimeIncrementResolution(handle, kHeaderSlackBits)) return std::nullopt;
            return result == HeaderResult::Unsupported ? RESULT_NOT_SUPPORTED : RESULT_BAD_SIZE;
        }
        if (!presentVop(handle, request)) return std::nullopt;
        if (!state.encoder.packsVops() || !findPackedVop(reader, state)) break;

        // Smooth playback decodes one VOP a call. A further one behind the saved VOP outranks the chunk's own.
        if (handle.packedPending) {
            handle.displacedVop.save(reader);
            break;
        }
        state.profile.checkMax(Limit::ConsecutiveBVops, ++vopIndexInChunk);
        if (state.smoothPlayback) {
            handle.packedPending = handle.pendingVop.save(reader);
            return RESULT_OK;
        }
    }

    // No B-VOP came to be shown before this reference after all.
    const bool heldBack = state.encoder.packsVops() && isCodedPrediction(state.vop) && !state.smoothPlayback;
    if (heldBack && request.output != nullptr) repeatLastFrame(handle.instance);
    if (handle.packedPending) keepDisplacedBVop(handle);
    return RESULT_OK;
}

void beginChunk(DecoderInstance& instance, const DecodeRequest& request) {
    DecoderState& state = instance.state;
    instance.reader = Mpeg4BitReader(request.data, request.length);
    state.unsupportedReason = 0;
    beginOutput(state, request.output, request.stride);
    if (!state.smoothPlayback && !state.reordering.refAfterBVops) preferMacroblockRoad(state);
}

}  // namespace

DecoderResult decodeFrame(Mpeg4Handle& handle, const DecodeRequest& request) {
    DecoderInstance& instance = handle.instance;
    beginChunk(instance, request);
    if (isRepeatChunk({request.data, request.length})) {
        if (request.output != nullptr) repeatLastFrame(instance);
        return RESULT_OK;
    }
    while (true) {
        if (const DecoderResult result = readStreamHeaders(handle, false); result != RESULT_OK) return result;
        if (const Attempt result = decodeVops(handle, request)) return *result;
        instance.reader = Mpeg4BitReader(request.data, request.length);
    }
}

DecoderResult decodeHeadersOnly(Mpeg4Handle& handle, const uint8_t* data, size_t length) {
    const DecodeRequest request = {.data = data, .length = length};
    beginChunk(handle.instance, request);
    return isRepeatChunk({request.data, request.length}) ? RESULT_OK : readStreamHeaders(handle, true);
}

void flush(Mpeg4Handle& handle) {
    handle.instance.state.reordering = {.justFlushed = true};
    handle.packedPending = false;
    handle.pendingVop = {};
    handle.displacedVop = {};
}

}  // namespace qumo::mpeg4
