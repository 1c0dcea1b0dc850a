/*
 * Narrows a 32-bit interval by the share of each coded value and writes leading bits once they are
 * settled. Bits, symbols and uniform values all become widths that EncodeDecision cuts off. Flush
 * must end a segment, or its last bits stay unwritten.
 */
#include "converter/qm51/arith_encoder.h"

#include <numeric>

namespace qumo::converter {

void ArithEncoder::EncodeBit(bool value, Probability& probability, AdaptationRate rate) {
    const uint32_t split = lessProbableWidth(probability, range());
    if (value == lessProbableValue(probability)) {
        EncodeDecision(0, range() - split);
    } else {
        EncodeDecision(split, 0);
    }
    probability = adapted(probability, value, rate);
}

void ArithEncoder::EncodeSymbol(int symbol, SymbolModel frequencies) {
    const uint32_t unit = range() >> kProbabilityBits;
    const uint32_t from = std::accumulate(frequencies.begin(), frequencies.begin() + symbol, uint32_t{0});
    const uint32_t to = from + frequencies[symbol];
    // The last symbol also takes the remainder that the shift dropped, as in DecodeSymbol.
    EncodeDecision(from * unit, to == kCertainty ? 0 : range() - to * unit);
}

void ArithEncoder::EncodeUniform(int value, int count) {
    const uint32_t step = range() >> count;
    const uint32_t below = static_cast<uint32_t>(value) * step;
    // With range 0xFFFFFFFF, count 2 and value 3, step is 0x3FFFFFFF and the top 3 units stay
    // unused.
    EncodeDecision(below, range() - below - step);
}

void ArithEncoder::Flush() {
    const uint32_t middle = low_ + range() / 2;
    if (pendingBits_ > 0) writePendingBits(middle < high_);
    writer_.PutBits(middle >> (32 - kClosingBits), kClosingBits);
    low_ = 0;
    high_ = UINT32_MAX;
}

void ArithEncoder::EncodeDecision(uint32_t below, uint32_t above) {
    if (pendingBits_ > 0) {
        // Needs the old ends: passing 2^32 settles the held bits as 100..0, dropping below zero as
        // 011..1.
        const bool carry = low_ + below < low_;
        const bool borrow = high_ < above;
        if (carry || borrow) writePendingBits(carry);
    }
    low_ += below;
    high_ -= above;

    const int doublings = doublingsFor(range());
    const int known = pendingBits_ > 0 ? 0 : std::min(doublings, std::countl_zero(low_ ^ high_));
    if (known > 0) writer_.PutBits(low_ >> (32 - known), known);
    pendingBits_ += doublings - known;
    low_ <<= doublings;
    high_ <<= doublings;
}

// Needs pendingBits_ above zero, as the decrement would wrap; leaves it at zero.
void ArithEncoder::writePendingBits(bool carry) {
    writer_.PutFlag(carry);
    while (--pendingBits_ > 0) writer_.PutFlag(!carry);
}

}  // namespace qumo::converter
