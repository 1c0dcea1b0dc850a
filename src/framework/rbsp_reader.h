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

private:
    static size_t findStopBit(const uint8_t* payload, size_t length) {
        while (length > 0 && payload[length - 1] == 0) --length;
        return length == 0 ? 0 : 8 * length - 1 - std::countr_zero(payload[length - 1]);
    }

    size_t stopBitPosition_ = 0;
};

}  // namespace qumo
