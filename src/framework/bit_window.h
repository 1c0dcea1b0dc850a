// Reading a chunk bit by bit, most significant bit first. Every bit reader of the library is built on this.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qumo {

// Past the end of the chunk the window yields zeros and touches no memory; the position keeps counting.
// It is a small value: an inner loop that also stores bytes runs faster on a local copy that it assigns back.
class BitWindow {
public:
    BitWindow() = default;
    BitWindow(const uint8_t* data, size_t size)
        : data_(data), size_(std::min(size, kMaxSize)), wholeWords_(size_ < 8 ? 0 : size_ - 7) {}

    // At least the next kWordBits bits, the first of them on top; the bits below them are not the stream's.
    static constexpr int kWordBits = 57;
    uint64_t peekWord() const {
        const size_t byte = position_ / 8;
        const uint64_t word = byte < wholeWords_ ? loadWord(data_ + byte) : loadTail(data_, size_, byte);
        return word << (position_ % 8);
    }

    // The next 32 bits, the first of them on top.
    uint32_t peek() const { return static_cast<uint32_t>(peekWord() >> 32); }

    // The next `count` bits, 0 to 32 of them, as a number.
    uint32_t show(int count) const {
        assert(count >= 0 && count <= 32);
        return static_cast<uint32_t>(uint64_t{peek()} >> (32 - count));
    }

    void skip(int count) { position_ += count; }

    uint32_t get(int count) {
        const uint32_t bits = show(count);
        skip(count);
        return bits;
    }

    bool getFlag() { return get(1) != 0; }

    int bitsToByteBoundary() const { return static_cast<int>(-position_ % 8); }
    void alignToByte() { skip(bitsToByteBoundary()); }

    size_t position() const { return position_; }  // in bits
    void seek(size_t position) { position_ = position; }

    // Negative once bits past the end have been consumed.
    ptrdiff_t bitsLeft() const { return static_cast<ptrdiff_t>(8 * size_ - position_); }

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }  // in bytes

private:
    // Keeps every bit position well inside ptrdiff_t. It binds on 32-bit processors only, at 128 MiB.
    static constexpr size_t kMaxSize = SIZE_MAX / 32;

    static uint64_t loadWord(const uint8_t* bytes) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return __builtin_bswap64(word);
    }

    [[gnu::cold, gnu::noinline]] static uint64_t loadTail(const uint8_t* data, size_t size, size_t byte) {
        uint64_t word = 0;
        for (size_t i = byte; i < byte + 8; ++i) word = word << 8 | (i < size ? data[i] : 0);
        return word;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t wholeWords_ = 0;  // eight bytes can be loaded at every offset below this
    size_t position_ = 0;
};

}  // namespace qumo
