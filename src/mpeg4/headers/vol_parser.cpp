/*
 * Parses a layer header into the decoder state, taking the field groups in stream order and
 * passing the tools and sizes it meets to the profile checks. Tools that the decoder lacks end the
 * parse through refuse, except that three warping points are only recorded. After a complete
 * header it takes one unit of user data and resets the B-frame time unit.
 */
#include "mpeg4/headers/vol_parser.h"

#include "mpeg4/headers/complexity_estimation.h"
#include "mpeg4/headers/layer_fields.h"
#include "mpeg4/headers/sequence_headers.h"

namespace qumo::mpeg4 {
namespace {

HeaderResult refuse(DecoderState& state, int32_t reason) {
    state.unsupportedReason = reason;
    return HeaderResult::Unsupported;
}

void readRateAndSize(Mpeg4BitReader& reader, DecoderState& state) {
    VolHeader& vol = state.vol;
    const int fixedIncrement = readTimeResolution(reader, vol);
    // Whole frames per second: 30000 / 1001 counts as 29. The zero test also guards the division.
    if (fixedIncrement != 0) state.profile.checkMax(Limit::FrameRate, vol.vopTimeIncrementResolution / fixedIncrement);

    const LayerSize size = readLayerSize(reader);
    state.width = size.width;
    state.height = size.height;
    state.profile.checkMax(Limit::Width, state.width);
    state.profile.checkMax(Limit::Height, state.height);

    if (fixedIncrement != 0) {
        // The profiles count a macroblock's chroma as half a macroblock more.
        const int64_t macroblocks = 3 * ((state.width + 15) / 16) * ((state.height + 15) / 16) / 2;
        // 352x288 makes 396 macroblocks, counted as 594; at 25 frames per second that is 14850.
        // The largest size gives 393216, whose product with the resolution can need more than 32
        // bits.
        state.profile.checkMax(Limit::MacroblockRate, macroblocks * vol.vopTimeIncrementResolution / fixedIncrement);
    }
}

// From quarter_sample to scalability.
HeaderResult readCodingTools(Mpeg4BitReader& reader, DecoderState& state, bool version2) {
    VolHeader& vol = state.vol;
    vol.quarterSample = version2 && reader.getFlag();
    if (vol.quarterSample) state.profile.checkAllowed(Tool::QuarterSample);
    // A set flag means no estimates, and the empty value then replaces those of an earlier layer.
    vol.complexityEstimates = reader.getFlag() ? ComplexityEstimateBits{} : parseComplexityEstimationHeader(reader);
    readErrorResilience(reader, vol);
    if (!vol.resyncMarkerDisable) state.profile.checkAllowed(Tool::ResyncMarker);
    if (vol.dataPartitioned) state.profile.checkAllowed(Tool::DataPartitioning);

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
    // encoderVersion comes from user data read earlier, as the unit behind this header is read
    // only at the end.
    if (scalability && state.encoder.encoderVersion != static_cast<int>(CoreVersion::Qumo)) {
        return refuse(state, UNSUPPORTED_SCALABILITY);
    }
    return HeaderResult::Ok;
}

}  // namespace

HeaderResult parseVolHeader(Mpeg4BitReader& reader, DecoderState& state) {
    if (!acceptLayerStartCodes(reader)) return HeaderResult::Absent;

    VolHeader& vol = state.vol;
    const bool version2 = readLayerIdentity(reader);
    if (const auto code = readPixelAspect(reader, vol)) state.profile.checkAllowed(Tool::NonSquarePixels, *code);
    skipControlParameters(reader);
    vol.shape = static_cast<LayerShape>(reader.get(2));
    if (vol.shape != LayerShape::Rectangular) return refuse(state, UNSUPPORTED_SHAPE);
    readRateAndSize(reader, state);

    vol.interlaced = reader.getFlag();
    if (vol.interlaced) state.profile.checkAllowed(Tool::Interlace);
    reader.skip(1);  // obmc_disable
    readSpriteDefinition(reader, vol, version2);
    if (vol.spriteEnable == SpriteMode::Gmc) state.profile.checkAllowed(Tool::Gmc);
    // Parsing goes on here: only the reason is recorded, and a later refusal replaces it. Without
    // sprites the count may be that of an earlier layer, hence the first test.
    if (vol.hasSprites() && vol.noOfSpriteWarpingPoints == 3)
        state.unsupportedReason = UNSUPPORTED_THREE_WARPING_POINTS;
    if (vol.spriteEnable == SpriteMode::Static) return refuse(state, UNSUPPORTED_SHAPE);
    if (reader.getFlag()) {
        reader.skip(4 + 4);  // quant_precision, bits_per_pixel
        return refuse(state, UNSUPPORTED_NOT_8_BIT);
    }

    vol.mpegQuant = reader.getFlag();
    if (vol.mpegQuant && !readQuantMatrices(reader, vol)) return HeaderResult::Invalid;
    if (const HeaderResult result = readCodingTools(reader, state, version2); result != HeaderResult::Ok) return result;

    // User data is recognised only if its start code comes next, so the stuffing has to go first.
    skipToNextStartCode(reader);
    parseUserData(reader, state);
    // Makes the next interlaced B-VOP that is placed measure the unit afresh, since the old one
    // was in the ticks of the previous layer.
    state.times.bFrameTimeUnit = kNoTime;
    return HeaderResult::Ok;
}

}  // namespace qumo::mpeg4
