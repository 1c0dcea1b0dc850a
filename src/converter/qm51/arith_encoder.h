// The range encoder of QM51's coded segments, the exact inverse of ArithDecoder.
#pragma once

#include <cstdint>

#include "converter/qm51/probability.h"
#include "converter/stream_bit_writer.h"

namespace qumo::converter {

class ArithEncoder {
public:
    explicit ArithEncoder(StreamBitWriter& writer) : writer_(writer) {}

    void EncodeBit(bool value, Probability& probability, AdaptationRate rate);
    void EncodeSymbol(int symbol, SymbolModel frequencies);
    void EncodeUniform(int value, int count);

    // Ends the segment. The encoder is then ready for the next.
    void Flush();

private:
    uint32_t range() const { return high_ - low_; }

    // Takes `below` off the lower end of the interval and `above` off the upper.
    void EncodeDecision(uint32_t below, uint32_t above);
    void writePendingBits(bool carry);

    StreamBitWriter& writer_;
    uint32_t low_ = 0;
    uint32_t high_ = UINT32_MAX;

    // Bits shifted out that will read 100..0 or 011..1. While there are any, the interval wraps around 2^32.
    uint32_t pendingBits_ = 0;
};

}  // namespace qumo::converter
