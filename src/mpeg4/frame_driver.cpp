#include "mpeg4/frame_driver.h"

#include <cstdlib>
#include <optional>

#include "mpeg4/frame_slots.h"
#include "mpeg4/headers/sequence_headers.h"
#include "mpeg4/headers/short_header.h"
#include "mpeg4/headers/vol_parser.h"
#include "mpeg4/headers/vop_fields.h"
#include "mpeg4/headers/vop_parser.h"
#include "mpeg4/headers/vop_times.h"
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

// The frame buffers keep the size that they were allocated for: a later header of another size is refused, and the
// size stays the buffers' own.
bool keepsTheFrameSize(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    if (!instance.hasFrameBuffers()) return true;
    if (state.width == state.geometry.frameWidth && state.height == state.geometry.frameHeight) return true;
    state.width = state.geometry.frameWidth;
    state.height = state.geometry.frameHeight;
    return false;
}

// A layer header that is refused or cannot be read leaves no header to decode by, up to the next usable one.
DecoderResult readLayerHeader(Mpeg4Handle& handle) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    HeaderResult result = parseVolHeader(reader, state);
    if (result == HeaderResult::Ok) state.vol.shortVideoHeader = false;
    // A layer header that is there but refused stands for its layer, wherever in the stream it comes.
    if (result == HeaderResult::Absent) result = parseShortVideoHeader(reader, state);

    if (result == HeaderResult::Ok) handle.waitingVops.clear();
    if (result == HeaderResult::Ok && !keepsTheFrameSize(handle.instance)) result = HeaderResult::Invalid;
    if (result != HeaderResult::Absent) handle.headerStatus = result == HeaderResult::Ok ? RESULT_OK : RESULT_BAD_SIZE;
    return handle.headerStatus;
}

// Everything before the first VOP header.
DecoderResult readStreamHeaders(Mpeg4Handle& handle) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    postproc::updateLogoFade(state.frameCounter, state.output.logoAlpha);
    state.encoder.packedBitstream = false;

    parseVisualObjectSequence(reader, state);
    parseVisualObject(reader, state);
    if (const DecoderResult result = readLayerHeader(handle); result != RESULT_OK) return result;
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

// Where the VOP about to be read stands in its call.
struct VopPlace {
    bool inChunk = true;      // it lies in the caller's chunk, not in the queue
    bool mayRetry = true;     // with another time resolution: only while nothing waited at the start of the call
    bool headerOnly = false;  // a placeholder behind the call's turn
};

// False asks for another pass over the chunk.
bool decodeVop(Mpeg4Handle& handle, const DecodeRequest& request, bool wanted, VopPlace place) {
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
        if (place.inChunk) dropUnreadBytes(instance.reader);
    } else if (place.mayRetry && retryTimeIncrementResolution(handle, kVopSlackBits)) {
        return false;
    }
    finishPicture(instance);
    if (isReference) swapReferenceSlots(instance);
    state.vol.timeResolutionKnown = true;
    return true;
}

bool holdsBackItsPicture(const DecoderState& state) {
    return state.encoder.packsVops() && isCodedPrediction(state.vop) && !state.smoothPlayback;
}

// Decodes the VOP whose header was just read, and shows what the stream's kind has due. False as for decodeVop.
bool presentVop(Mpeg4Handle& handle, const DecodeRequest& request, VopPlace place) {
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
        if (holdsBackItsPicture(state)) wanted = false;
    } else if (encoder.packedMode && type != VopType::B && !state.reordering.justFlushed && state.frameCounter != 0) {
        if (wanted) repeatLastFrame(handle.instance);
        wanted = false;
    }

    if (state.vop.vopCoded) {
        if (!decodeVop(handle, request, wanted, place)) return false;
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

// What reading one VOP came to.
struct VopOutcome {
    DecoderResult result;
    bool more;  // a further VOP follows in its run
};

// Reads the next VOP of the run and finds the one after it. Empty asks for another pass over the chunk.
std::optional<VopOutcome> readVop(Mpeg4Handle& handle, const DecodeRequest& request, VopRun& run, VopPlace place) {
    Mpeg4BitReader& reader = handle.instance.reader;
    DecoderState& state = handle.instance.state;
    reader = run.reader;
    run.placeholder = false;
    HeaderResult header = HeaderResult::Ok;
    if (state.vol.shortVideoHeader) {
        state.profile.checkAllowed(Tool::ShortVideoHeader);
    } else {
        header = parseVopHeader(reader, state);
    }
    DecoderResult result = RESULT_OK;
    if (header != HeaderResult::Ok) {
        if (place.mayRetry && retryTimeIncrementResolution(handle, kHeaderSlackBits)) return std::nullopt;
        result = header == HeaderResult::Unsupported ? RESULT_NOT_SUPPORTED : RESULT_BAD_SIZE;
    } else if (!place.headerOnly && !presentVop(handle, request, place)) {
        return std::nullopt;
    }

    // Behind a VOP whose header cannot be read, the search goes on as behind any other.
    const bool more = header != HeaderResult::Absent && state.encoder.packsVops() && findPackedVop(reader, state);
    if (more) state.profile.checkMax(Limit::ConsecutiveBVops, ++run.vopIndex);
    run.reader = reader;
    return VopOutcome{result, more};
}

// A placeholder stands for a picture that comes late. Empty when the chunk holds no VOP.
std::optional<bool> startsWithPlaceholder(const Mpeg4BitReader& reader, const VolHeader& vol) {
    const std::optional<VopKind> first = peekVopKind(reader, vol);
    if (!first) return std::nullopt;
    return !first->coded && first->type != VopType::B;
}

// Reads the VOPs that wait and those of the chunk, as vop_queue.h sets out.
Attempt decodeVops(Mpeg4Handle& handle, const DecodeRequest& request) {
    VopQueue& queue = handle.waitingVops;
    const DecoderState& state = handle.instance.state;
    const bool startedEmpty = queue.empty();
    VopRun chunk{.reader = handle.instance.reader};
    bool chunkLeft = true;
    if (!startedEmpty) {
        const std::optional<bool> placeholder = startsWithPlaceholder(chunk.reader, state.vol);
        chunkLeft = placeholder.has_value();
        chunk.placeholder = placeholder.value_or(false);
    }

    DecoderResult result = RESULT_OK;
    bool heldBack = false;
    for (bool turnTaken = false; !queue.empty() || chunkLeft; turnTaken = true) {
        const bool fromQueue = !queue.empty();
        VopRun& run = fromQueue ? queue.front() : chunk;
        const int chunksLeft = queue.size() + (chunkLeft ? 1 : 0);
        const bool due = !turnTaken || run.placeholder || !state.smoothPlayback || chunksLeft > VopQueue::kCapacity;
        // The rest waits, unless the chunk's VOPs cannot be kept.
        if (!due && (!chunkLeft || queue.push(chunk))) break;

        const VopPlace place = {.inChunk = !fromQueue,
                                .mayRetry = startedEmpty,
                                .headerOnly = turnTaken && run.placeholder && state.smoothPlayback};
        const std::optional<VopOutcome> outcome = readVop(handle, request, run, place);
        if (!outcome) return std::nullopt;
        if (result == RESULT_OK) result = outcome->result;
        if (!place.headerOnly) heldBack = outcome->result == RESULT_OK && holdsBackItsPicture(state);
        if (outcome->more) continue;
        if (fromQueue) {
            queue.pop();
        } else {
            chunkLeft = false;
        }
    }

    // No B-VOP came to be shown before this reference after all.
    if (heldBack && request.output != nullptr) repeatLastFrame(handle.instance);
    // What waits has been copied: the chunk counts as consumed, but for what a small chunk's VOP left.
    handle.instance.reader = chunk.reader;
    return result;
}

// A repeat chunk carries no header: it stands under the layer header before it, and is refused as the VOPs under
// that header are. Without a picture size there is no picture to repeat.
DecoderResult repeatChunkResult(const Mpeg4Handle& handle) {
    if (handle.headerStatus != RESULT_OK) return handle.headerStatus;
    return handle.instance.hasFrameBuffers() ? RESULT_OK : RESULT_BAD_SIZE;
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
        const DecoderResult result = repeatChunkResult(handle);
        if (result == RESULT_OK && request.output != nullptr) repeatLastFrame(instance);
        return result;
    }
    while (true) {
        if (const DecoderResult result = readStreamHeaders(handle); result != RESULT_OK) return result;
        if (const Attempt result = decodeVops(handle, request)) return *result;
        instance.reader = Mpeg4BitReader(request.data, request.length);
    }
}

DecoderResult decodeHeadersOnly(Mpeg4Handle& handle, const uint8_t* data, size_t length) {
    const DecodeRequest request = {.data = data, .length = length};
    beginChunk(handle.instance, request);
    return isRepeatChunk({request.data, request.length}) ? repeatChunkResult(handle) : readStreamHeaders(handle);
}

void flush(Mpeg4Handle& handle) {
    handle.instance.state.reordering = {.justFlushed = true};
    forgetReferenceTimes(handle.instance.state.times);
    handle.waitingVops = {};  // and its memory
}

}  // namespace qumo::mpeg4
