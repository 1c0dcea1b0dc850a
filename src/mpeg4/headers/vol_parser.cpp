#include "mpeg4/headers/vol_parser.h"

#include <array>

#include "mpeg4/headers/complexity_estimation.h"
#include "mpeg4/headers/sequence_headers.h"
#include "mpeg4/tables/scans.h"

namespace qumo::mpeg4 {
namespace {

HeaderResult refuse(DecoderState& state, int32_t reason) {
    state.unsupportedReason = reason;
    return HeaderResult::Unsupported;
}

// Returns whether the layer has the fields that the second version of the standard added.
bool readLayerIdentity(Mpeg4BitReader& reader) {
    reader.skip(4 + 1 + 8);  // video_object_layer_id, random_accessible_vol, video_object_type_indication
    if (!reader.getFlag()) return false;
    const int verid = readInt(reader, 4);
    reader.skip(3);  // video_object_layer_priority
    return verid != 1;
}

void readPixelAspect(Mpeg4BitReader& reader, DecoderState& state) {
    struct Ratio {
        int width, height;
    };
    constexpr int kFirstListedCode = 2;
    constexpr std::array<Ratio, 4> kListed = {{{12, 11}, {10, 11}, {16, 11}, {40, 33}}};
    constexpr int kExtendedCode = 15;

    const int code = readInt(reader, 4);
    const bool listed = code >= kFirstListedCode && code - kFirstListedCode < std::ssize(kListed);
    Ratio ratio = listed ? kListed[code - kFirstListedCode] : Ratio{1, 1};
    if (code == kExtendedCode) ratio = {readInt(reader, 8), readInt(reader, 8)};
    state.vol.parWidth = ratio.width;
    state.vol.parHeight = ratio.height;
    if (listed || code == kExtendedCode) state.profile.checkAllowed(Tool::NonSquarePixels, code);
}

void skipControlParameters(Mpeg4BitReader& reader) {
    constexpr int kVbvParameterBits = 79;

    if (!reader.getFlag()) return;
    reader.skip(2 + 1);  // chroma_format, low_delay
    if (reader.getFlag()) reader.skip(kVbvParameterBits);
}

void readRateAndSize(Mpeg4BitReader& reader, DecoderState& state) {
    VolHeader& vol = state.vol;
    skipMarker(reader);
    vol.vopTimeIncrementResolution = readInt(reader, 16);
    vol.timeResolutionKnown = true;
    skipMarker(reader);
    const int fixedIncrement = reader.getFlag() ? readInt(reader, vol.timeIncrementBits()) : 0;
    if (fixedIncrement != 0) state.profile.checkMax(Limit::FrameRate, vol.vopTimeIncrementResolution / fixedIncrement);

    skipMarker(reader);
    state.width = readInt(reader, 13);
    state.profile.checkMax(Limit::Width, state.width);
    skipMarker(reader);
    state.height = readInt(reader, 13);
    state.profile.checkMax(Limit::Height, state.height);
    skipMarker(reader);

    if (fixedIncrement != 0) {
        // The profiles count a macroblock's chroma as half a macroblock more.
        const int64_t macroblocks = 3 * ((state.width + 15) / 16) * ((state.height + 15) / 16) / 2;
        state.profile.checkMax(Limit::MacroblockRate, macroblocks * vol.vopTimeIncrementResolution / fixedIncrement);
    }
}

void readSpriteFields(Mpeg4BitReader& reader, DecoderState& state, bool version2) {
    VolHeader& vol = state.vol;
    vol.spriteEnable = static_cast<SpriteMode>(reader.get(version2 ? 2 : 1));
    const bool isStatic = vol.spriteEnable == SpriteMode::Static;
    if (!isStatic && vol.spriteEnable != SpriteMode::Gmc) return;

    if (isStatic) {
        reader.skip(4 * (13 + 1));  // the sprite's size and position
    } else {
        state.profile.checkAllowed(Tool::Gmc);
    }
    vol.noOfSpriteWarpingPoints = readInt(reader, 6);
    if (vol.noOfSpriteWarpingPoints == 3) state.unsupportedReason = UNSUPPORTED_THREE_WARPING_POINTS;
    vol.spriteWarpingAccuracy = readInt(reader, 2);
    vol.spriteBrightnessChange = reader.getFlag();
    if (isStatic) reader.skip(1);  // low_latency_sprite_enable
}

// A zero ends the list of weights and repeats the last of them; as the first it is an error.
bool readQuantMatrix(Mpeg4BitReader& reader, QuantMatrix& matrix, const QuantMatrix& standard) {
    if (!reader.getFlag()) {
        matrix = standard;
        return true;
    }
    uint8_t weight = 0;
    bool ended = false;
    for (const int index : zigzagScan) {
        const auto value = static_cast<uint8_t>(ended ? 0 : reader.get(8));
        ended = value == 0;
        if (!ended) weight = value;
        if (weight == 0) return false;
        matrix[index] = weight;
    }
    return true;
}

void readErrorResilience(Mpeg4BitReader& reader, DecoderState& state) {
    VolHeader& vol = state.vol;
    vol.resyncMarkerDisable = reader.getFlag();
    if (!vol.resyncMarkerDisable) state.profile.checkAllowed(Tool::ResyncMarker);
    vol.dataPartitioned = reader.getFlag();
    if (vol.dataPartitioned) state.profile.checkAllowed(Tool::DataPartitioning);
    vol.reversibleVlc = vol.dataPartitioned && reader.getFlag();
}

// From quarter_sample to scalability.
HeaderResult readCodingTools(Mpeg4BitReader& reader, DecoderState& state, bool version2) {
    VolHeader& vol = state.vol;
    vol.quarterSample = version2 && reader.getFlag();
    if (vol.quarterSample) state.profile.checkAllowed(Tool::QuarterSample);
    vol.complexityEstimates = reader.getFlag() ? ComplexityEstimateBits{} : parseComplexityEstimationHeader(reader);
    readErrorResilience(reader, state);

    vol.newpredEnable = version2 && reader.getFlag();
    if (vol.newpredEnable) {
        reader.skip(2 + 1);  // requested_upstream_message_type, newpred_segment_type
        return refuse(state, UNSUPPORTED_NEWPRED);
    }
    if (version2 && reader.getFlag()) {
        state.profile.checkAllowed(Tool::ReducedResolution);
        return refuse(state, UNSUPPORTED_REDUCED_RESOLUTION);
    }
    state.profile.checkAllowed(Tool::AcDcPrediction);

    // Version 412 may set the flag without sending the fields that belong to it.
    const bool scalability = reader.getFlag();
    if (scalability && state.encoder.encoderVersion != static_cast<int>(CoreVersion::Qumo)) {
        return refuse(state, UNSUPPORTED_SCALABILITY);
    }
    return HeaderResult::Ok;
}

void skipToNextStartCode(Mpeg4BitReader& reader) {
    reader.alignToByte();
    Mpeg4BitReader ahead = reader;
    ahead.skip(8);
    if (nextIs(ahead, kStartCodePrefix)) reader = ahead;
}

}  // namespace

HeaderResult parseVolHeader(Mpeg4BitReader& reader, DecoderState& state, bool headerOnly) {
    if (accept(reader, kVideoObjectStartCode)) reader.skip(5);
    if (!accept(reader, kVideoObjectLayerStartCode)) return HeaderResult::Absent;

    VolHeader& vol = state.vol;
    const bool version2 = readLayerIdentity(reader);
    readPixelAspect(reader, state);
    skipControlParameters(reader);
    vol.shape = static_cast<LayerShape>(reader.get(2));
    if (vol.shape != LayerShape::Rectangular) return refuse(state, UNSUPPORTED_SHAPE);
    readRateAndSize(reader, state);

    vol.interlaced = reader.getFlag();
    if (vol.interlaced) state.profile.checkAllowed(Tool::Interlace);
    reader.skip(1);  // obmc_disable
    readSpriteFields(reader, state, version2);
    if (vol.spriteEnable == SpriteMode::Static) return refuse(state, UNSUPPORTED_SHAPE);
    if (reader.getFlag()) {
        reader.skip(4 + 4);  // quant_precision, bits_per_pixel
        return refuse(state, UNSUPPORTED_NOT_8_BIT);
    }

    vol.mpegQuant = reader.getFlag();
    if (vol.mpegQuant) {
        if (headerOnly) return HeaderResult::Ok;
        if (!readQuantMatrix(reader, vol.intraQuantMatrix, kDefaultIntraMatrix) ||
            !readQuantMatrix(reader, vol.nonIntraQuantMatrix, kDefaultNonIntraMatrix)) {
            return HeaderResult::Invalid;
        }
    }
    if (const HeaderResult result = readCodingTools(reader, state, version2); result != HeaderResult::Ok) return result;

    skipToNextStartCode(reader);
    parseUserData(reader, state);
    state.times.bFrameTimeUnit = kNoTime;
    return HeaderResult::Ok;
}

}  // namespace qumo::mpeg4
