#include "converter/transcoder.h"

#include <cstdio>

#include "converter/readers/stream_parser.h"
#include "converter/writers/stream_writer.h"
#include "mpeg4/headers/vop_fields.h"

namespace qumo::converter {
namespace {

constexpr size_t kStartCodeBytes = 4;

Owned<StreamParser> createParser(TranscodeMode mode) {
    switch (mode) {
        case TRANSCODE_MP4_TO_QM51: return createMP4Parser();
        case TRANSCODE_311_TO_QM51: return createParser311();
        default: return createQM51Parser();
    }
}

Owned<StreamWriter> createWriter(TranscodeMode mode) {
    return mode == TRANSCODE_MP4_TO_QM51 || mode == TRANSCODE_311_TO_QM51 ? createQM51Writer() : createMP4Writer();
}

// One chunk on its way through a reader and a writer.
class Transcoder {
public:
    Transcoder(const StreamParams& streamParams, std::span<const uint8_t> input, std::span<uint8_t> buffer,
               TranscodeMode mode)
        : params(streamParams), output(buffer), input_(input), reader_(input.data(), input.size()), mode_(mode) {}

    DecoderResult run() {
        // A picture of the older family can be as short as two bytes.
        if (mode_ == TRANSCODE_311_TO_QM51 ? input_.empty() : input_.size() < kStartCodeBytes) {
            if (!mpeg4::isRepeatChunk(input_)) return RESULT_OK;
            // It stands under the layer header before it, and is refused with that layer's chunks.
            if (!params.hasUsableSize()) return RESULT_BAD_SIZE;
            output.PutBytes(input_);
            return RESULT_OK;
        }

        const Owned<StreamParser> parser = createParser(mode_);
        const Owned<StreamWriter> writer = createWriter(mode_);
        if (!parser || !writer) return RESULT_OUT_OF_MEMORY;

        if (const DecoderResult result = parser->ReadHeader(reader_, params, header); result != RESULT_OK)
            return result;
        if (!header.isConverted()) {
            output.PutBytes(input_);
            return RESULT_OK;
        }
        return convertVop(*parser, *writer);
    }

    StreamParams params;
    FrameHeader header;
    StreamBitWriter output;

private:
    DecoderResult convertVop(StreamParser& parser, StreamWriter& writer) {
        if (!writer.BeginFrame(params, header)) return RESULT_OUT_OF_MEMORY;
        if (mode_ == TRANSCODE_311_TO_QM51) {
            writer.WriteHeader(output, params, header);
        } else {
            copyHeaderBits();
        }
        if (!header.vopCoded) {
            finishNotCodedVop();
            return RESULT_OK;
        }

        MacroblockRecord record;
        for (int y = 0; y < params.mbRows(); ++y) {
            for (int x = 0; x < params.mbColumns(); ++x) {
                if (!parser.ParseMacroblock(reader_, x, y, record)) return RESULT_INVALID;
                if (!writer.WriteMacroblock(output, x, y, record)) return RESULT_OUT_OF_MEMORY;
            }
        }
        if (!writer.EndFrame(output)) return RESULT_OUT_OF_MEMORY;
        appendRemainder();
        return RESULT_OK;
    }

    void copyHeaderBits() {
        const size_t wholeBytes = reader_.position() / 8;
        const int oddBits = static_cast<int>(reader_.position() % 8);
        output.PutBytes(input_.first(wholeBytes));
        if (oddBits != 0) output.PutBits(input_[wholeBytes] >> (8 - oddBits), oddBits);
    }

    // Such a VOP may be padded, and the padding goes. But it may also have a B-VOP packed behind it.
    void finishNotCodedVop() {
        output.StuffToByteBoundary();
        if (mpeg4::findVopStartCode(reader_)) output.PutBytes(input_.subspan(reader_.position() / 8 - kStartCodeBytes));
    }

    // The B-VOP of a packed chunk.
    void appendRemainder() {
        if (reader_.bitsLeft() < static_cast<ptrdiff_t>(8 * kStartCodeBytes)) return;
        output.StuffToByteBoundary();
        mpeg4::nextStartCode(reader_);
        output.PutBytes(input_.subspan(reader_.position() / 8));
    }

    std::span<const uint8_t> input_;
    StreamBitReader reader_;
    TranscodeMode mode_;
};

}  // namespace

Transcoded transcodeFrame(StreamParams& params, std::span<const uint8_t> input, std::span<uint8_t> output,
                          TranscodeMode mode) {
    Transcoder transcoder(params, input, output, mode);
    const DecoderResult result = transcoder.run();
    if (result == RESULT_BAD_SIZE && transcoder.params.isTooNarrow()) {
        std::fputs("\n\nThis stream has image width less than 32 pixels. Such streams are not supported.\n", stdout);
    }
    // The chunks under a layer header of a refused size are refused with it, up to a header of a usable size.
    if (result == RESULT_BAD_SIZE) {
        params.frameWidth = transcoder.params.frameWidth;
        params.frameHeight = transcoder.params.frameHeight;
    }
    if (result == RESULT_BAD_SIZE || result == RESULT_OUT_OF_MEMORY) return {.result = result};
    if (result == RESULT_OK && transcoder.output.Overflowed()) {
        return {.result = RESULT_OUT_OF_MEMORY, .capacityNeeded = transcoder.output.BytesWritten()};
    }

    // The headers before refused macroblocks still hold for the chunks that follow.
    params = transcoder.params;
    if (result != RESULT_OK) return {.result = result};
    const bool isKeyFrame = transcoder.header.usable && transcoder.header.vopCodingType == VopType::I;
    return {.length = transcoder.output.BytesWritten(), .flags = isKeyFrame ? kKeyFrameFlag : 0};
}

}  // namespace qumo::converter
