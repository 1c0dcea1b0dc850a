// The converter's two directions into QM51, which no entry takes. Each chunk of the script is rewritten into a buffer
// of the size that the script asks for and, when that is too small, into one of exactly the size that the converter
// asks for. What it writes is then read back as QM51.
#include <vector>

#include "converter/transcoder.h"
#include "fuzzer.h"

namespace qumo::fuzz {
namespace {

using converter::StreamParams;
using converter::Transcoded;
using converter::TranscodeMode;

struct ConverterStart {
    uint8_t olderFamily;  // odd: the older family's pictures, otherwise MPEG-4
    uint8_t unused;
    int16_t frameWidth;
    int16_t frameHeight;
};

// A step: this record, then the chunk.
struct Chunk {
    enum Flag : uint8_t { kNewStream = 1 };
    uint8_t flags;
    uint8_t unused;
    uint16_t capacity;  // of the first buffer
};

Transcoded convert(StreamParams& params, Input chunk, std::vector<uint8_t>& output, TranscodeMode mode) {
    Transcoded converted = transcodeFrame(params, chunk, output, mode);
    require(converted.length <= output.size(), "the output fits in its buffer");
    if (converted.result != RESULT_OK)
        require(converted.length == 0 && converted.flags == 0, "a failure writes nothing");
    if (converted.capacityNeeded == 0) return converted;

    require(converted.result == RESULT_OUT_OF_MEMORY && converted.capacityNeeded > output.size(),
            "a buffer too small asks for a larger one");
    output.assign(converted.capacityNeeded, 0);
    converted = transcodeFrame(params, chunk, output, mode);
    require(converted.capacityNeeded == 0 && converted.length <= output.size(), "the size asked for is enough");
    return converted;
}

}  // namespace

void runInput(Input input) {
    Input first = takeStep(input);
    const auto start = take<ConverterStart>(first);
    const TranscodeMode mode =
        (start.olderFamily & 1) != 0 ? converter::TRANSCODE_311_TO_QM51 : converter::TRANSCODE_MP4_TO_QM51;
    const StreamParams fresh{.frameWidth = start.frameWidth, .frameHeight = start.frameHeight};
    StreamParams params = fresh;
    StreamParams readBack = fresh;

    for (int count = 0; count < kMaxSteps && !input.empty(); ++count) {
        Input step = takeStep(input);
        const auto [flags, unused, capacity] = take<Chunk>(step);
        if ((flags & Chunk::kNewStream) != 0) params = readBack = fresh;

        std::vector<uint8_t> converted(capacity);
        const Transcoded result = convert(params, step, converted, mode);
        if (result.result != RESULT_OK) continue;
        converted.resize(result.length);
        std::vector<uint8_t> plain(2 * converted.size());
        convert(readBack, converted, plain, converter::TRANSCODE_QM51_TO_MP4);
    }
}

}  // namespace qumo::fuzz
