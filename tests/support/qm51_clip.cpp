/*
 * Converts a clip in two calls per chunk: the first gets an empty output and only measures, the
 * second writes into a buffer of that size. One StreamParams passes through all chunks of a clip,
 * in their order.
 */
#include "support/qm51_clip.h"

#include <stdexcept>
#include <string>

#include "framework/fourcc.h"

namespace qumo::test {

ConvertedChunk convertChunk(converter::StreamParams& params, std::span<const uint8_t> chunk,
                            converter::TranscodeMode mode) {
    const converter::Transcoded measured = transcodeFrame(params, chunk, {}, mode);
    // With no size to allocate, the measuring result goes back as it is; toQm51 still checks it.
    if (measured.capacityNeeded == 0) return {measured, {}};
    Bytes bytes(measured.capacityNeeded);
    return {transcodeFrame(params, chunk, bytes, mode), std::move(bytes)};
}

Clip toQm51(const Clip& clip) {
    // Whatever shares the decoder entry of QUM3 counts as the older family.
    const bool olderFamily = selectDecoderEntry(clip.fourCC) == selectDecoderEntry(fourCC("QUM3"));
    const auto mode = olderFamily ? converter::TRANSCODE_311_TO_QM51 : converter::TRANSCODE_MP4_TO_QM51;

    converter::StreamParams params{.frameWidth = clip.width, .frameHeight = clip.height};
    Clip converted{fourCC("QM51"), clip.width, clip.height, {}};
    for (const Bytes& chunk : clip.chunks) {
        ConvertedChunk result = convertChunk(params, chunk, mode);
        if (result.result != RESULT_OK) {
            throw std::runtime_error("chunk " + std::to_string(converted.chunks.size()) + " cannot be converted");
        }
        converted.chunks.push_back(std::move(result.bytes));
    }
    return converted;
}

}  // namespace qumo::test
