// Builds a chunk bit by bit, most significant bit first.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/code_table.h"

namespace qumo::test {

using Bytes = std::vector<uint8_t>;

class BitWriter {
public:
    // The low `count` bits of `value`.
    void put(uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) putFlag((value >> bit & 1) != 0);
    }

    void put(Code code) { put(code.bits, code.length); }

    void putFlag(bool flag) {
        if (aligned()) bytes_.push_back(0);
        if (flag) bytes_.back() |= 0x80 >> position_ % 8;
        ++position_;
    }

    void append(const BitWriter& other) {
        for (size_t bit = 0; bit < other.position_; ++bit) putFlag((other.bytes_[bit / 8] & 0x80 >> bit % 8) != 0);
    }

    bool aligned() const { return position_ % 8 == 0; }
    size_t position() const { return position_; }

    // The last byte is filled up with zeros.
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    size_t position_ = 0;
};

}  // namespace qumo::test
