/*
 * Writes a picture as MPEG-4, with the fields in the order in which a decoder reads them.
 * BeginFrame must come first, since it stores the VOP type and f_code that the later calls depend
 * on. WriteHeader puts a layer header in front of an I-VOP; when QM51 is converted, the transcoder
 * copies the header bits instead. The macroblocks follow in raster order, and EndFrame pads to a
 * byte boundary.
 */
#include "converter/writers/mp4_writer.h"

#include "converter/mp4_syntax.h"
#include "converter/writers/mp4_elements.h"
#include "mpeg4/tables/start_codes.h"

namespace qumo::converter {
namespace {

constexpr int kAdvancedSimpleType = 17;
// From version 2 on, sprite_enable takes two bits, and quarter_sample, newpred_enable and
// reduced_resolution_vop_enable are present. All of these are written below, so with 1 here a
// decoder would read the layer header out of step.
constexpr int kLayerVerid = 2;
constexpr int kSquareSamples = 1;
constexpr int kSpriteEnableBits = 2;

void writeVideoObjectLayer(StreamBitWriter& writer, const StreamParams& params, const mpeg4::VolHeader& vol) {
    writer.PutCode(mpeg4::kVideoObjectStartCode);
    writer.PutBits(0, kObjectIdBits);
    writer.PutCode(mpeg4::kVideoObjectLayerStartCode);
    writer.PutBits(0, kLayerIdBits);
    writer.PutFlag(false);  // random_accessible_vol
    writer.PutBits(kAdvancedSimpleType, kObjectTypeBits);
    writer.PutFlag(true);  // is_object_layer_identifier
    writer.PutBits(kLayerVerid, kVeridBits);
    writer.PutBits(0, kPriorityBits);
    writer.PutBits(kSquareSamples, kAspectRatioBits);
    writer.PutFlag(false);  // vol_control_parameters
    writer.PutBits(static_cast<int>(mpeg4::LayerShape::Rectangular), kShapeBits);
    WriteMarker(writer);
    writer.PutBits(vol.vopTimeIncrementResolution, kTimeResolutionBits);
    WriteMarker(writer);
    writer.PutFlag(false);  // fixed_vop_rate
    WriteMarker(writer);
    writer.PutBits(params.frameWidth, kDimensionBits);
    WriteMarker(writer);
    writer.PutBits(params.frameHeight, kDimensionBits);
    WriteMarker(writer);
    writer.PutFlag(vol.interlaced);
    writer.PutFlag(true);  // obmc_disable
    writer.PutBits(static_cast<int>(SpriteMode::None), kSpriteEnableBits);
    writer.PutFlag(false);  // not_8_bit
    // The quantisation method without matrices, so none follow.
    writer.PutFlag(false);  // quant_type
    writer.PutFlag(vol.quarterSample);
    writer.PutFlag(true);   // complexity_estimation_disable
    writer.PutFlag(true);   // resync_marker_disable
    writer.PutFlag(false);  // data_partitioned
    writer.PutFlag(false);  // newpred_enable
    writer.PutFlag(false);  // reduced_resolution_vop_enable
    writer.PutFlag(false);  // scalability
    writer.StuffToByteBoundary();
}

void writeSpriteTrajectory(StreamBitWriter& writer, std::span<const MotionVector> points) {
    for (const MotionVector& point : points) {
        WriteWarpingMvCode(writer, point.x);
        WriteMarker(writer);
        WriteWarpingMvCode(writer, point.y);
        WriteMarker(writer);
    }
}

void writeVideoObjectPlane(StreamBitWriter& writer, const mpeg4::VolHeader& vol, const FrameHeader& header) {
    const VopType type = header.vopCodingType;
    writer.PutCode(mpeg4::kVopStartCode);
    writer.PutBits(static_cast<int>(type), kVopTypeBits);
    // Whole seconds are in unary: 3 of them give 1110, and the ticks carry the rest.
    for (uint32_t second = 0; second < header.timeStamp.seconds; ++second) writer.PutFlag(true);
    writer.PutFlag(false);
    WriteMarker(writer);
    writer.PutBits(header.timeStamp.ticks, vol.timeIncrementBits());
    WriteMarker(writer);
    writer.PutFlag(header.vopCoded);
    if (!header.vopCoded) return;

    if (type != VopType::I) writer.PutBits(header.vopRoundingType, 1);
    // A threshold of 0 keeps the intra DC in its own code at every quantiser, and writeBlocks
    // writes it that way.
    writer.PutBits(0, kDcThresholdBits);
    if (vol.interlaced) {
        writer.PutFlag(true);   // top_field_first
        writer.PutFlag(false);  // alternate_vertical_scan_flag
    }
    if (type == VopType::S && vol.hasSprites()) {
        writeSpriteTrajectory(writer, std::span(header.warpingPoints).first(vol.noOfSpriteWarpingPoints));
    }
    // The layer header has not_8_bit off, which fixes the quantiser at 5 bits.
    writer.PutBits(header.vopQuant, kDefaultQuantPrecision);
    if (type != VopType::I) writer.PutBits(header.vopFcodeForward, kFcodeBits);
}

void writeBlocks(StreamBitWriter& writer, const MacroblockRecord& record) {
    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        // The cbp is already written and is not looked at here, so the event lists must agree with
        // it. A block that it marks as empty but that has coefficients would put a decoder out of
        // step.
        const std::span<const CoeffEvent> events = record.blocks[block].all();
        if (record.isIntra()) {
            // The DC event must be there even when its level is 0, as front() needs a list that is
            // not empty.
            WriteIntraDc(writer, events.front().level, block < kLumaBlocks);
            for (const CoeffEvent& event : events.subspan(1)) WriteIntraCoeff(writer, event);
        } else {
            for (const CoeffEvent& event : events) WriteInterCoeff(writer, event);
        }
    }
}

}  // namespace

bool MP4Writer::BeginFrame(const StreamParams& /*params*/, const FrameHeader& header) {
    fcodeForward_ = header.vopFcodeForward;
    vopType_ = header.vopCodingType;
    return true;
}

void MP4Writer::WriteHeader(StreamBitWriter& writer, const StreamParams& params, const FrameHeader& header) {
    // A copy, so that the default time resolution does not get into the stream's own parameters.
    // Both headers must be given this same copy, because the width of the VOP's ticks depends on
    // the resolution in the layer header.
    mpeg4::VolHeader vol = params.vol;
    if (vol.vopTimeIncrementResolution <= 1) vol.vopTimeIncrementResolution = kDefaultTimeResolution;
    if (vopType_ == VopType::I) writeVideoObjectLayer(writer, params, vol);
    writeVideoObjectPlane(writer, vol, header);
}

bool MP4Writer::WriteMacroblock(StreamBitWriter& writer, int /*x*/, int /*y*/, const MacroblockRecord& record) {
    // An I-VOP has no such flag, so its records must all be coded ones.
    if (vopType_ != VopType::I) writer.PutFlag(record.notCoded);
    if (record.notCoded) return true;

    WriteMcbpc(writer, vopType_, record.mbType, record.cbp, record.dquant);
    if (record.isIntra()) writer.PutFlag(record.acPred);
    // WriteMcbpc changes only its own copy of the type, so an Inter record that goes out as InterQ
    // still gets its mcsel here.
    if (vopType_ == VopType::S && record.mbType == MbType::Inter) writer.PutFlag(record.mcsel);
    WriteCbpy(writer, record.cbp, record.isIntra());
    WriteDquant(writer, record.dquant);
    for (const MotionVector& vector : std::span(record.mvd).first(record.vectorCount())) {
        WriteMotionComponent(writer, fcodeForward_, vector.x);
        WriteMotionComponent(writer, fcodeForward_, vector.y);
    }
    writeBlocks(writer, record);
    return true;
}

bool MP4Writer::EndFrame(StreamBitWriter& writer) {
    writer.StuffToByteBoundary();
    return true;
}

Owned<StreamWriter> createMP4Writer() { return makeOwned<MP4Writer>(); }

}  // namespace qumo::converter
