// Writing a chunk bit by bit, most significant bit first.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "framework/code_table.h"

namespace qumo::converter {

// Bits beyond the buffer are counted and not stored, so a writer without a buffer measures what it is given.
// Bytes of the buffer behind the last one written may be cleared.
class StreamBitWriter {
public:
    StreamBitWriter() = default;
    explicit StreamBitWriter(std::span<uint8_t> buffer) : buffer_(buffer) {}

    // `value` must fit in `count` bits, 0 to 32 of them.
    void PutBits(uint32_t value, int count) {
        assert(count >= 0 && count <= 32 && uint64_t{value} >> count == 0);
        const uint64_t word = openByte_ | uint64_t{value} << (32 - count) << (32 - position_);
        store(word);
        position_ += count;
        wholeBytes_ += position_ / 8;
        openByte_ = word << (position_ / 8 * 8);
        position_ %= 8;
    }

    void PutCode(Code code) { PutBits(code.bits, code.length); }
    void PutFlag(bool flag) { PutBits(flag ? 1 : 0, 1); }

    // At a byte boundary only.
    void PutBytes(std::span<const uint8_t> bytes) {
        assert(position_ == 0);
        if (!bytes.empty() && wholeBytes_ + bytes.size() <= buffer_.size()) {
            std::memcpy(&buffer_[wholeBytes_], bytes.data(), bytes.size());
        }
        wholeBytes_ += bytes.size();
    }

    // A 0 and then ones; a whole byte of them at a boundary.
    void StuffToByteBoundary() {
        const int count = 8 - position_;
        PutBits((1U << (count - 1)) - 1, count);
    }

    uint64_t BitsWritten() const { return uint64_t{wholeBytes_} * 8 + position_; }
    size_t BytesWritten() const { return wholeBytes_ + (position_ != 0 ? 1 : 0); }
    bool Overflowed() const { return BytesWritten() > buffer_.size(); }

private:
    void store(uint64_t word) {
        if (wholeBytes_ + sizeof word <= buffer_.size()) [[likely]] {
            word = __builtin_bswap64(word);
            std::memcpy(&buffer_[wholeBytes_], &word, sizeof word);
            return;
        }
        for (size_t i = wholeBytes_; i < buffer_.size(); ++i, word <<= 8) buffer_[i] = static_cast<uint8_t>(word >> 56);
    }

    std::span<uint8_t> buffer_;
    size_t wholeBytes_ = 0;
    uint64_t openByte_ = 0;  // the bits of the unfinished byte, on top
    int position_ = 0;       // how many those are
};

}  // namespace qumo::converter
