/*
 * Walks the NAL units of a caller's chunk and turns them into at most one picture per call.
 * Consuming a unit moves the record's own input pointer and length, so the caller finds there what
 * is left. Parameter sets are parsed into the decoder's state, where later slice headers look them
 * up. Slices feed the picture under way until it is complete, another picture begins or the input
 * ends. The picture is then ended, converted to the caller's format and reported in the record.
 */
#include "h264/decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/entry_protocol.h"

namespace qumo::h264 {
namespace {

template <class Record>
bool holdsChunk(const Record& record) {
    // A negative length is refused even with a pointer, and an empty chunk passes even without
    // one.
    return record.inputLength == 0 || (record.inputLength > 0 && record.input != nullptr);
}

template <class Record>
NalUnit nextUnit(const Record& record) {
    // The cast relies on `holdsChunk` having refused negative lengths, which would turn into huge
    // sizes here.
    return findNalUnit({record.input, static_cast<size_t>(record.inputLength)});
}

template <class Record>
void consume(Record& record, const NalUnit& unit) {
    record.input += unit.consumed;
    record.inputLength -= static_cast<int32_t>(unit.consumed);
}

RbspReader readerOf(ByteSpan payload) { return {payload.data(), payload.size()}; }

bool isParameterSet(const NalUnit& unit) {
    return unit.type == NalType::SeqParameterSet || unit.type == NalType::PicParameterSet;
}

// Null when memory runs out. It grows with room to spare, so that it soon stops growing.
uint8_t* workBuffer(AvcDecoder& decoder, const NalUnit& unit) {
    const size_t size = unit.escaped.size();
    // A unit of 1000 bytes allocates 1500, so a following one of 1400 needs no allocation. The old
    // bytes need not survive, as each unit is unescaped anew.
    if (size > decoder.unescaped.size() && !decoder.unescaped.allocate(size + size / 2)) return nullptr;
    return decoder.unescaped.data();
}

// Leaves the chunk as it is.
DecoderResult peekSliceStart(const AvcDecoder& decoder, const NalUnit& unit, SliceHeader& header) {
    // A bounded prefix, unescaped to the stack, is enough for the start of the header. The unit
    // itself can still be unescaped in place afterwards.
    uint8_t start[kMaxSliceStartBytes];
    RbspReader reader =
        readerOf(extractNalUnit(unit.escaped.first(std::min(unit.escaped.size(), sizeof start)), start));
    return parseSliceStart(header, unit, decoder.parameterSets, reader);
}

// Only a picture that has lost slices is still under way when the next one begins.
bool beginsAnotherPicture(const AvcDecoder& decoder, const NalUnit& unit) {
    if (!decoder.pictures.underWay() || !unit.isSlice()) return false;
    SliceHeader header;
    // A start that cannot be parsed does not end the picture: the unit goes on to `decodeUnit`,
    // which gives it its result.
    return peekSliceStart(decoder, unit, header) == RESULT_OK && header.picture != decoder.pictures.identity();
}

DecoderResult decodeSlice(AvcDecoder& decoder, const NalUnit& unit, RbspReader& reader, bool headersOnly) {
    SliceHeader header;
    DecoderResult result = parseSliceHeader(header, unit, decoder.parameterSets, reader);
    // A redundant slice returns RESULT_OK here and leaves the picture untouched.
    if (result != RESULT_OK || header.redundant) return result;
    result = decoder.pictures.beginSlice(header);
    // `beginSlice` runs even with `headersOnly`, because `decodeFrame_avc` reports an order count
    // only for a picture under way.
    if (result == RESULT_OK && !headersOnly) decoder.pictures.decodeSlice(header, reader);
    return result;
}

// Takes a slice or a parameter set, which it unescapes to `target`.
DecoderResult decodeUnit(AvcDecoder& decoder, const NalUnit& unit, uint8_t* target, bool headersOnly) {
    if (target == nullptr) return RESULT_OUT_OF_MEMORY;
    RbspReader reader = readerOf(extractNalUnit(unit.escaped, target));
    switch (unit.type) {
        case NalType::SeqParameterSet: return parseSeqParameterSet(decoder.parameterSets, reader);
        case NalType::PicParameterSet: return parsePicParameterSet(decoder.parameterSets, reader);
        default: return decodeSlice(decoder, unit, reader, headersOnly);
    }
}

// Returns the first refusal.
DecoderResult decodeUnits(AvcDecoder& decoder, DecoderFrameRecord& frame) {
    DecoderResult refusal = RESULT_OK;
    while (!decoder.pictures.complete()) {
        if (frame.inputLength == 0) {
            // Running out of input does not change the result, and the message is left out where a
            // refusal is already being returned.
            if (refusal == RESULT_OK) std::printf("unexpected end of bitstream\n");
            break;
        }
        const NalUnit unit = nextUnit(frame);
        // Tested before `consume`, so that the first slice of the next picture stays in the record
        // for the next call.
        if (beginsAnotherPicture(decoder, unit)) break;
        // Saved before `consume` moves the pointer on. Unescaping in place overwrites the caller's
        // bytes from here, which is allowed only while `keepInput` is 0.
        auto* inPlace = const_cast<uint8_t*>(frame.input);
        consume(frame, unit);
        // The unit is already consumed, so the next call starts behind it.
        if (unit.type == NalType::Unspecified) break;
        if (!unit.isSlice() && !isParameterSet(unit)) continue;

        uint8_t* target = frame.keepInput != 0 ? workBuffer(decoder, unit) : inPlace;
        const DecoderResult result = decodeUnit(decoder, unit, target, frame.headersOnly != 0);
        // The loop goes on after a refusal, so that later units still count. Results of INVALID,
        // NOT_SUPPORTED and BAD_SIZE, in this order, make the call return NOT_SUPPORTED.
        if (refusal == RESULT_OK && result != RESULT_INVALID) refusal = result;
    }
    return refusal;
}

// `declared` is 0 where the caller gave no size.
int shownExtent(int coded, int32_t declared) {
    // A declared size can only crop, and its sign is ignored: of 176 coded samples, -160 shows 160
    // and 200 shows 176. Widening to 64 bits first keeps `abs` from overflowing on the lowest
    // int32_t.
    return declared == 0 ? coded : static_cast<int>(std::min<int64_t>(coded, std::abs(int64_t{declared})));
}

void show(const AvcDecoder& decoder, const AvcPicture& picture, DecoderFrameRecord& frame) {
    const PaddedPicture& samples = picture.samples;
    if (frame.output != nullptr) {
        convertPicture(frame.output, shownExtent(samples.width, decoder.format.width),
                       shownExtent(samples.height, decoder.format.height), samples, decoder.converter, ColorAdjust{});
    }
    frame.pictureOrderCount = picture.orderCount;
    frame.decoded = 1;
}

// The size is known even of a slice that decoding would refuse, unless its sequence is High profile.
DecoderResult reportSize(const AvcDecoder& decoder, const NalUnit& slice, DecoderInfoRecord& info) {
    SliceHeader header;
    // The result is dropped, since `header.sps` alone tells whether the sequence was found. If it
    // was not, the call succeeds and leaves the size fields as they were.
    peekSliceStart(decoder, slice, header);
    if (header.sps == nullptr) return RESULT_OK;
    if (header.sps->highProfile) return RESULT_NOT_SUPPORTED;
    if (!header.sps->sizeInRange()) return RESULT_BAD_SIZE;
    info.outputFourCC = decoder.format.compression;
    info.outputBitCount = decoder.format.bitCount;
    info.width = header.sps->width;
    info.height = header.sps->height;
    return RESULT_OK;
}

}  // namespace

DecoderResult decoderInit_avc(AvcDecoder& decoder, const DecoderInitRecord& init) {
    decoder.format = init.format;
    // The bit count that comes back replaces the requested one, and is what `reportSize` later
    // tells the caller. Zero means that there is no converter.
    decoder.format.bitCount = initColorConverter(init.format.compression, init.format.bitCount, decoder.converter);
    if (decoder.format.bitCount == 0 || !hasConverter(decoder.converter)) return RESULT_OUT_OF_MEMORY;
    decoder.converter.bottomUp = init.bottomUp != 0;
    decoder.pictures.setLoopFilterMode(init.loopFilterMode == 0 ? LoopFilterMode::Standard : LoopFilterMode::Adaptive);
    return RESULT_OK;
}

DecoderResult getInfo_avc(AvcDecoder& decoder, DecoderInfoRecord& info) {
    if (!holdsChunk(info)) return RESULT_INVALID;
    while (info.inputLength > 0) {
        const NalUnit unit = nextUnit(info);
        consume(info, unit);
        if (unit.type == NalType::Unspecified) break;
        if (unit.type == NalType::IdrSlice) return reportSize(decoder, unit, info);
        // Slices other than IDR are passed over too.
        if (!isParameterSet(unit)) continue;
        // Unescapes to the work buffer and not in place, so that the same chunk can still be
        // decoded afterwards. A parameter set that fails to parse is skipped; only a lack of
        // memory ends the search.
        if (decodeUnit(decoder, unit, workBuffer(decoder, unit), true) == RESULT_OUT_OF_MEMORY) {
            return RESULT_OUT_OF_MEMORY;
        }
    }
    return RESULT_OK;
}

DecoderResult decodeFrame_avc(AvcDecoder& decoder, DecoderFrameRecord& frame, void* frameInfo) {
    // Cleared first, so that each early return leaves no picture reported.
    tellWrittenPicture(frameInfo, nullptr);
    if (!holdsChunk(frame)) return RESULT_INVALID;
    const DecoderResult result = decodeUnits(decoder, frame);
    PictureDecoder& pictures = decoder.pictures;
    // Only a slice begins a picture: without one, the call has no picture to hand out.
    if (!pictures.underWay()) return result;
    // The order matters: the samples are completed while the picture is still under way, and
    // `lastPicture` is dereferenced unchecked because `endPicture` has just ended one.
    if (frame.headersOnly == 0) pictures.completeSamples();
    pictures.endPicture();
    const AvcPicture& shown = *pictures.lastPicture();
    show(decoder, shown, frame);
    if (frame.output != nullptr) tellWrittenPicture(frameInfo, &shown.samples);
    return result;
}

}  // namespace qumo::h264
