/*
 * Decodes a whole QM51 picture while its header is read, then hands the macroblocks out one by
 * one. ReadHeader fills frame_, and ParseMacroblock only loads from it, so a successful ReadHeader
 * must come first. An I-VOP has its macroblock headers up front, while other types have mode
 * planes and motion vectors there; the texture comes last for both.
 */
#include "converter/readers/qm51_parser.h"

#include "converter/qm51/frame_syntax.h"
#include "converter/readers/mp4_elements.h"

namespace qumo::converter {

DecoderResult QM51Parser::ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) {
    DecoderResult result = MP4Parser::ReadHeader(reader, params, header);
    if (result != RESULT_OK || !header.hasMacroblocksToConvert()) return result;
    if (!frame_.allocate(params.mbColumns(), params.mbRows(), header.vopCodingType)) return RESULT_OUT_OF_MEMORY;

    // The caller copies the header bits up to the position of its own reader, so that one must
    // stay put while a copy runs on through the picture.
    StreamBitReader ahead = reader;
    result = readFrame(ahead);
    frameEndBits_ = ahead.position();
    return result;
}

bool QM51Parser::ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) {
    frame_.load(x, y, record);
    // The caller looks for a packed B-VOP behind the last macroblock, starting from this position.
    if (x == frame_.mbColumns - 1 && y == frame_.mbRows - 1) reader.seek(frameEndBits_);

    // QM51 could change the quantiser of a four-vector macroblock. MPEG-4 has no code for that.
    return !frame_.inter4vPlane(x, y) || record.dquant == 0;
}

DecoderResult QM51Parser::readFrame(StreamBitReader& reader) {
    DecodingChannel channel(reader);
    if (frame_.vopType == VopType::I) {
        if (!readIntraMacroblockHeaders(reader)) return RESULT_INVALID;
    } else {
        codeModePlanes(channel, frame_);
        if (const DecoderResult result = codeMotionVectors(channel, frame_); result != RESULT_OK) return result;
    }
    return codeTexture(channel, frame_);
}

bool QM51Parser::readIntraMacroblockHeaders(StreamBitReader& reader) {
    MacroblockRecord record;
    for (int y = 0; y < frame_.mbRows; ++y) {
        for (int x = 0; x < frame_.mbColumns; ++x) {
            const std::optional<mpeg4::Mcbpc> mcbpc = ReadMcbpcIntra(reader, x, y);
            if (!mcbpc || !ReadCbpyAndDquant(reader, *mcbpc, record)) return false;
            frame_.intraPlane(x, y) = true;
            frame_.setCbp(x, y, record.cbp);
            frame_.dquantPlane(x, y) = static_cast<int8_t>(record.dquant);
        }
    }
    return true;
}

Owned<StreamParser> createQM51Parser() { return makeOwned<QM51Parser>(); }

}  // namespace qumo::converter
