// Drives a codec through its entry, as a host does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qumo/decoder.h"

namespace qumo::test {

// The exact size of an output picture whose stride is its width.
size_t outputSize(const OutputFormatRecord& format);

// The record that a player would fill.
DecoderInitRecord initRecord(uint32_t codec, const OutputFormatRecord& format);

// Owns a handle and an output picture. Chunks and picture lie in blocks of their exact size, so that the address
// sanitizer sees every access beyond them.
class TestDecoder {
public:
    // `entry` need not be that of the input code that the record names.
    TestDecoder(DecoderEntry entry, DecoderInitRecord init);
    explicit TestDecoder(const DecoderInitRecord& init) : TestDecoder(selectDecoderEntry(init.inputFourCC), init) {}
    TestDecoder(uint32_t codec, const OutputFormatRecord& format) : TestDecoder(initRecord(codec, format)) {}
    TestDecoder(uint32_t codec, int width, int height) : TestDecoder(codec, {OUTPUT_I420, 12, width, height}) {}
    TestDecoder(const TestDecoder&) = delete;
    TestDecoder& operator=(const TestDecoder&) = delete;
    ~TestDecoder();

    DecoderResult initResult() const { return initResult_; }
    void* handle() const { return handle_; }

    DecoderResult call(DecoderOp op, void* param1 = nullptr, void* param2 = nullptr);
    DecoderResult set(DecoderOption option, int32_t value);
    DecoderResult setFormat(OutputFormatRecord format);  // a success resizes `picture`

    // Decodes into `picture`. `flags` gives the fields of the record other than the chunk and the output.
    DecoderResult decode(std::span<const uint8_t> chunk, const DecoderFrameRecord& flags = {});

    std::vector<uint8_t> picture;
    DecoderFrameRecord frame{};  // as the last decode left it
    FrameInfoRecord frameInfo{};

private:
    DecoderEntry entry_;
    void* handle_ = nullptr;
    DecoderResult initResult_;
    std::vector<uint8_t> chunk_;
};

}  // namespace qumo::test
