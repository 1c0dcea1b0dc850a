/*
 * Parses MPEG-4 Part 2 chunks into frame headers and macroblock records. ReadHeader must come
 * before the macroblocks of its VOP, as it stores the VOP type, the f_code, the marker length and
 * whether the VOP can be carried. ParseMacroblock then reads header, vectors and blocks in
 * bitstream order, and stops at the first element that fails.
 */
#include "converter/readers/mp4_parser.h"

#include "converter/readers/mp4_elements.h"
#include "converter/readers/mp4_headers.h"
#include "mpeg4/core/bit_reader.h"

namespace qumo::converter {
namespace {

// To which the forward f_code adds; that of an I-VOP counts as 1.
constexpr int kResyncMarkerBaseLength = 16;

bool readBlock(StreamBitReader& reader, MacroblockRecord& record, int index) {
    BlockEvents& block = record.blocks[index];
    const bool coded = record.isCoded(index);
    // Cleared for blocks that are not coded too, or events from an earlier use of the record would
    // remain.
    block.eventCount = 0;
    if (!record.isIntra()) return !coded || ReadInterEvents(reader, block);

    const std::optional<int> dc = ReadIntraDc(reader, index);
    if (!dc || !isValidDcDifference(*dc)) return false;
    // The DC must be added before the AC events are read, because their positions start from the
    // event count.
    block.add({!coded, 0, static_cast<int16_t>(*dc)});
    return !coded || ReadIntraAcEvents(reader, block);
}

}  // namespace

DecoderResult MP4Parser::ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) {
    ReadStreamHeaders(reader, params);
    if (!params.hasUsableSize()) return RESULT_BAD_SIZE;
    if (const DecoderResult result = ReadVideoObjectPlane(reader, params, header); result != RESULT_OK) return result;

    vopType_ = header.vopCodingType;
    fcodeForward_ = header.vopFcodeForward;
    // An f_code of 1 gives 17 bits, one of 3 gives 19.
    resyncMarkerLength_ = kResyncMarkerBaseLength + fcodeForward_;
    const mpeg4::VolHeader& vol = params.vol;
    const bool isSpritePiece = vopType_ == VopType::S && vol.spriteEnable != SpriteMode::Gmc;
    // A VOP that cannot be carried is no error of the header; ParseMacroblock refuses its
    // macroblocks instead.
    canCarry_ = !vol.interlaced && !vol.dataPartitioned && header.intraDcVlcThr == 0 && !vol.newpredEnable &&
                !params.reducedResolutionVopEnable && !isSpritePiece;
    return RESULT_OK;
}

bool MP4Parser::ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) {
    // Many layers allow video packets and have none, so it is the marker that tells.
    if (!canCarry_ || mpeg4::checkResyncMarker(reader, resyncMarkerLength_)) return false;
    if (!readMacroblockHeader(reader, x, y, record)) return false;
    // Nothing but notCoded has been set in this case, so the record's other fields may be those of
    // an earlier macroblock.
    if (record.notCoded) return true;

    if (!readVectors(reader, record)) return false;
    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        if (!readBlock(reader, record, block)) return false;
    }
    return reader.bitsLeft() >= 0;
}

bool MP4Parser::readMacroblockHeader(StreamBitReader& reader, int x, int y, MacroblockRecord& record) const {
    std::optional<mpeg4::Mcbpc> mcbpc;
    do {
        // The flag is repeated after each stuffing code of a P- or S-VOP, so it belongs inside the
        // loop. In an I-VOP ReadMcbpcIntra has already passed over the stuffing.
        record.notCoded = vopType_ != VopType::I && reader.getFlag();
        if (record.notCoded) return true;
        mcbpc = vopType_ == VopType::I ? ReadMcbpcIntra(reader, x, y) : ReadMcbpcInter(reader);
        if (!mcbpc) return false;
    } while (mcbpc->type == MbType::Stuffing);

    record.acPred = mpeg4::isIntra(mcbpc->type) && reader.getFlag();
    record.mcsel = vopType_ == VopType::S && mpeg4::hasOneVector(mcbpc->type) && reader.getFlag();
    return ReadCbpyAndDquant(reader, *mcbpc, record);
}

bool MP4Parser::readVectors(StreamBitReader& reader, MacroblockRecord& record) const {
    for (MotionVector& vector : std::span(record.mvd).first(record.vectorCount())) {
        const std::optional<int> x = ReadMotionVectorDelta(reader, fcodeForward_);
        const std::optional<int> y = ReadMotionVectorDelta(reader, fcodeForward_);
        if (!x || !y) return false;
        vector = {static_cast<int16_t>(*x), static_cast<int16_t>(*y)};
    }
    return true;
}

Owned<StreamParser> createMP4Parser() { return makeOwned<MP4Parser>(); }

}  // namespace qumo::converter
