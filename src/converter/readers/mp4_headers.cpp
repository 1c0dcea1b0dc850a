/*
 * Reads sequence, object, layer and VOP headers in stream order, keeping the fields that later
 * parsing needs and stepping over the rest. ReadStreamHeaders fills the StreamParams, which
 * ReadVideoObjectPlane then needs to interpret the VOP header, so it must come first, in this
 * chunk or an earlier one. Many fields exist only under a condition, and each such test decides
 * whether bits are consumed. A wrong test would shift everything behind it.
 */
#include "converter/readers/mp4_headers.h"

#include "converter/mp4_syntax.h"
#include "mpeg4/headers/complexity_estimation.h"
#include "mpeg4/headers/layer_fields.h"
#include "mpeg4/headers/user_text.h"
#include "mpeg4/headers/vop_fields.h"

namespace qumo::converter {
namespace {

using mpeg4::accept;
using mpeg4::LayerShape;
using mpeg4::readInt;
using mpeg4::VolHeader;

// True means that there was a user data section, even if it named no encoder, so that
// readAllUserData goes on to the next.
bool ReadUserData(StreamBitReader& reader, StreamParams& params) {
    if (!accept(reader, mpeg4::kUserDataStartCode)) return false;
    const mpeg4::UserText text(reader);
    if (const std::optional<int> version = text.numberAfter(mpeg4::kEncoderTag)) {
        int& build = params.encoder.encoderBuild;
        params.encoder.encoderVersion = *version;
        // The build tag is preferred to the build mark; without either, the build already known
        // stays.
        build = text.numberAfter(mpeg4::kBuildTag).value_or(text.numberAfter(mpeg4::kBuildMark).value_or(build));
    }
    return true;
}

void readAllUserData(StreamBitReader& reader, StreamParams& params) {
    while (ReadUserData(reader, params)) {
    }
}

// From interlaced to the quantiser matrices, of a rectangular layer.
void readTextureTools(StreamBitReader& reader, StreamParams& params, bool version2) {
    VolHeader& vol = params.vol;
    vol.interlaced = reader.getFlag();
    reader.skip(1);  // obmc_disable
    mpeg4::readSpriteDefinition(reader, vol, version2);

    // Set before the flag is read, so that a precision from an earlier layer does not linger.
    params.quantPrecision = kDefaultQuantPrecision;
    if (reader.getFlag()) {  // not_8_bit
        params.quantPrecision = readInt(reader, 4);
        reader.skip(4);  // bits_per_pixel
    }
    vol.mpegQuant = reader.getFlag();
    if (vol.mpegQuant) mpeg4::readQuantMatrices(reader, vol);
}

// From quarter_sample to scalability.
void readCodingTools(StreamBitReader& reader, StreamParams& params, bool version2) {
    VolHeader& vol = params.vol;
    // In a layer that is not version 2 the bit does not exist. The short circuit keeps it from
    // being read, here and for the two flags below.
    vol.quarterSample = version2 && reader.getFlag();
    // The flag is a disabling one: when it is set, no estimation header follows.
    vol.complexityEstimates =
        reader.getFlag() ? mpeg4::ComplexityEstimateBits{} : mpeg4::parseComplexityEstimationHeader(reader);
    mpeg4::readErrorResilience(reader, vol);
    vol.newpredEnable = version2 && reader.getFlag();
    if (vol.newpredEnable) reader.skip(2 + 1);  // requested_upstream_message_type, newpred_segment_type
    params.reducedResolutionVopEnable = version2 && reader.getFlag();
    reader.skip(1);  // scalability
}

void ReadVideoObjectLayer(StreamBitReader& reader, StreamParams& params) {
    // Without a layer header the parameters stay as an earlier chunk left them.
    if (!mpeg4::acceptLayerStartCodes(reader)) return;
    VolHeader& vol = params.vol;
    const bool version2 = mpeg4::readLayerIdentity(reader);
    mpeg4::readPixelAspect(reader, vol);
    mpeg4::skipControlParameters(reader);

    // No VOP of another shape is converted, so nothing more of such a layer matters.
    vol.shape = static_cast<LayerShape>(reader.get(kShapeBits));
    if (vol.shape != LayerShape::Rectangular) return;

    mpeg4::readTimeResolution(reader, vol);
    const mpeg4::LayerSize size = mpeg4::readLayerSize(reader);
    params.frameWidth = size.width;
    params.frameHeight = size.height;
    readTextureTools(reader, params, version2);
    readCodingTools(reader, params, version2);
    // User data starts at a start code, so the rest of the layer is passed over first.
    mpeg4::skipToNextStartCode(reader);
    ReadUserData(reader, params);
}

bool ReadSpriteTrajectory(StreamBitReader& reader, const StreamParams& params, FrameHeader& header) {
    // The marker depends on the encoder build, which comes from user data read earlier.
    const bool markerAfterX = !params.encoder.isEarlyGmcBuild();
    return mpeg4::readWarpingPoints(reader, std::span(header.warpingPoints).first(params.vol.noOfSpriteWarpingPoints),
                                    markerAfterX);
}

// What follows vop_coded.
bool readCodedVopFields(StreamBitReader& reader, const StreamParams& params, FrameHeader& header) {
    const VolHeader& vol = params.vol;
    const VopType type = header.vopCodingType;
    if (vol.shape != LayerShape::Rectangular) return false;

    const bool hasRounding = type == VopType::P || (type == VopType::S && vol.spriteEnable == SpriteMode::Gmc);
    // Other VOPs have no rounding bit in the stream, and count as 0.
    header.vopRoundingType = hasRounding ? readInt(reader, 1) : 0;
    mpeg4::readVopComplexityEstimates(reader, vol, type);
    header.intraDcVlcThr = readInt(reader, kDcThresholdBits);
    if (vol.interlaced) reader.skip(1 + 1);  // top_field_first, alternate_vertical_scan_flag
    if (type == VopType::S && vol.hasSprites()) {
        if (!ReadSpriteTrajectory(reader, params, header)) return false;
        if (vol.spriteBrightnessChange) mpeg4::skipBrightnessChange(reader);
    }
    header.vopQuant = readInt(reader, params.quantPrecision);
    if (type != VopType::I) header.vopFcodeForward = readInt(reader, kFcodeBits);
    if (type == VopType::B) reader.skip(kFcodeBits);
    // An I-VOP has no f_code and keeps the one from the cleared header. Zero is refused because
    // motion vectors read f_code - 1 residual bits.
    return header.vopFcodeForward != 0;
}

}  // namespace

void ReadStreamHeaders(StreamBitReader& reader, StreamParams& params) {
    mpeg4::skipVisualObjectSequence(reader);
    // User data may follow the sequence header and the object header alike, hence the two rounds.
    readAllUserData(reader, params);
    if (mpeg4::skipVisualObject(reader)) readAllUserData(reader, params);
    ReadVideoObjectLayer(reader, params);
}

DecoderResult ReadVideoObjectPlane(StreamBitReader& reader, const StreamParams& params, FrameHeader& header) {
    // Clearing first means that a chunk without a VOP comes back as RESULT_OK with usable unset.
    header = {};
    if (!mpeg4::findVopStartCode(reader)) return RESULT_OK;

    header.vopCodingType = static_cast<VopType>(reader.get(kVopTypeBits));
    header.timeStamp = mpeg4::readTimeStamp(reader, params.vol);
    header.vopCoded = reader.getFlag();
    if (!header.vopCoded) {
        mpeg4::nextStartCode(reader);
    } else if (header.vopCodingType == VopType::S && params.vol.hasSprites() &&
               params.vol.noOfSpriteWarpingPoints > kMaxWarpingPoints) {
        // Checked before the trajectory is read, which takes that many entries from the header's
        // warping points.
        return RESULT_INVALID;
    }
    // The bit count goes below zero when reading has run past the end, so one test behind the last
    // field catches a header that was cut short. A VOP that is not coded is usable as well.
    header.usable = (!header.vopCoded || readCodedVopFields(reader, params, header)) && reader.bitsLeft() >= 0;
    return RESULT_OK;
}

}  // namespace qumo::converter
