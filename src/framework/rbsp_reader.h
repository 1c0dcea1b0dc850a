// The reader of an H.264 raw byte sequence payload.
#pragma once

#include <bit>

#include "framework/bit_window.h"

namespace qumo {

// A bit window that knows where the payload's stop bit is.
class RbspReader : public BitWindow {
public:
    RbspReader() = default;
    RbspReader(const uint8_t* payload, size_t length)
        : BitWindow(payload, length), stopBitPosition_(findStopBit(payload, size())) {}

    // The position of the payload's last 1 bit; 0 when it has none.
    size_t stopBitPosition() const { return stopBitPosition_; }

    // Whether exactly rbsp_trailing_bits() remain. False again once the stop bit has been read, so a loop over
    // damaged data has to compare the position with stopBitPosition() as well.
    bool atTrailingBits() const { return position() == stopBitPosition_ && show(1) == 1; }

    bool moreData() const { return position() < stopBitPosition_; }

    // Whether reading has gone beyond the payload's data, which only a damaged or truncated payload makes it do.
    bool overran() const { return position() > stopBitPosition_; }

    // ue(v). A code too long for 32 bits gives UINT32_MAX, which no syntax element may be.
    uint32_t readUe() {
        const uint32_t bits = peek();
        const int zeros = std::countl_zero(bits);
        if (zeros < 16) [[likely]] {
            skip(2 * zeros + 1);
            return (bits >> (31 - 2 * zeros)) - 1;
        }
        skip(zeros);
        return zeros == 32 ? UINT32_MAX : get(zeros + 1) - 1;
    }

    // se(v). A code too long gives INT32_MIN.
    int32_t readSe() {
        const uint32_t code = readUe();
        const uint32_t magnitude = code / 2 + code % 2;
        return static_cast<int32_t>(code % 2 != 0 ? magnitude : 0 - magnitude);
    }

    // te(v), for a `range` of 1 or more.
    uint32_t readTe(int range) { return range == 1 ? 1 - get(1) : readUe(); }

private:
    static size_t findStopBit(const uint8_t* payload, size_t length) {
        while (length > 0 && payload[length - 1] == 0) --length;
        return length == 0 ? 0 : 8 * length - 1 - std::countr_zero(payload[length - 1]);
    }

    size_t stopBitPosition_ = 0;
};

}  // namespace qumo
