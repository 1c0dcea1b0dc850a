// The range decoder of QM51's coded segments.
#pragma once

#include <algorithm>
#include <cstdint>

#include "converter/qm51/probability.h"
#include "converter/stream_bit_reader.h"

namespace qumo::converter {

// It never fails: any bits decode to some values, each within the range asked for.
class ArithDecoder {
public:
    explicit ArithDecoder(StreamBitReader& reader) : reader_(reader) {}

    void Start() {
        range_ = UINT32_MAX;
        offset_ = reader_.get(kCodeBits);
    }

    bool DecodeBit(Probability& probability, AdaptationRate rate) {
        const uint32_t split = lessProbableWidth(probability, range_);
        const bool lower = offset_ < split;
        const bool value = lower == lessProbableValue(probability);
        narrow(lower ? 0 : split, lower ? split : range_);
        probability = adapted(probability, value, rate);
        return value;
    }

    int DecodeSymbol(SymbolModel frequencies) {
        const uint32_t unit = range_ >> kProbabilityBits;
        const int lastSymbol = static_cast<int>(frequencies.size()) - 1;
        uint32_t from = 0;
        for (int symbol = 0; symbol < lastSymbol; ++symbol) {
            const uint32_t to = from + unit * frequencies[symbol];
            if (offset_ < to) {
                narrow(from, to);
                return symbol;
            }
            from = to;
        }
        narrow(from, range_);
        return lastSymbol;
    }

    // A value of `count` equiprobable bits, 1 to 16 of them.
    int DecodeUniform(int count) {
        const uint32_t step = range_ >> count;
        // A sign needs no division. Only a damaged segment points beyond the last step.
        const uint32_t value = count == 1 ? (offset_ >= step ? 1 : 0) : std::min(offset_ / step, (1U << count) - 1);
        narrow(value * step, value * step + step);
        return static_cast<int>(value);
    }

    // Gives back the bits read ahead: the reader then stands right behind the segment.
    void Finish() { reader_.seek(reader_.position() - (kCodeBits - kClosingBits)); }

private:
    static constexpr int kCodeBits = 32;

    void narrow(uint32_t from, uint32_t to) {
        const int doublings = doublingsFor(to - from);
        range_ = (to - from) << doublings;
        offset_ = (offset_ - from) << doublings | reader_.get(doublings);
    }

    StreamBitReader& reader_;
    uint32_t range_ = 0;   // the width of the interval
    uint32_t offset_ = 0;  // of the code from the interval's lower end
};

}  // namespace qumo::converter
