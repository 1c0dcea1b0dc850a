// QM51's syntax is written once, as templates over a channel. Every operation of a channel takes a value and returns
// one: the encoding channel writes the value and returns it; the decoding channel ignores it and returns what it reads.
#pragma once

#include <bit>
#include <cstdlib>
#include <optional>
#include <span>

#include "converter/qm51/arith_decoder.h"
#include "converter/qm51/arith_encoder.h"

namespace qumo::converter {

class DecodingChannel {
public:
    explicit DecodingChannel(StreamBitReader& reader) : reader_(reader), decoder_(reader) {}

    // Between segments.
    int plainBits(int /*value*/, int count) { return static_cast<int>(reader_.get(count)); }

    void beginSegment() { decoder_.Start(); }
    bool bit(bool /*value*/, Probability& p, AdaptationRate rate) { return decoder_.DecodeBit(p, rate); }
    int symbol(int /*value*/, SymbolModel model) { return decoder_.DecodeSymbol(model); }
    int uniform(int /*value*/, int count) { return decoder_.DecodeUniform(count); }
    void endSegment() { decoder_.Finish(); }

private:
    StreamBitReader& reader_;
    ArithDecoder decoder_;
};

class EncodingChannel {
public:
    explicit EncodingChannel(StreamBitWriter& writer) : writer_(writer), encoder_(writer) {}

    int plainBits(int value, int count) {
        writer_.PutBits(value, count);
        return value;
    }

    void beginSegment() {}

    bool bit(bool value, Probability& p, AdaptationRate rate) {
        encoder_.EncodeBit(value, p, rate);
        return value;
    }

    int symbol(int value, SymbolModel model) {
        encoder_.EncodeSymbol(value, model);
        return value;
    }

    int uniform(int value, int count) {
        encoder_.EncodeUniform(value, count);
        return value;
    }

    void endSegment() { encoder_.Flush(); }

private:
    StreamBitWriter& writer_;
    ArithEncoder encoder_;
};

// The code of vector components and DC differences: the number of binary digits of the magnitude in unary, the digits
// below the first, and the sign. The last of the probabilities serves all further decisions of the unary code.
// Nothing for a magnitude of more than `maxDigits` digits.
template <class Channel>
std::optional<int> codeSignedValue(Channel& channel, int value, std::span<Probability> probabilities,
                                   AdaptationRate rate, int maxDigits) {
    const int givenMagnitude = std::abs(value);
    const int givenDigits = static_cast<int>(std::bit_width(static_cast<unsigned>(givenMagnitude)));
    const int lastProbability = static_cast<int>(probabilities.size()) - 1;

    int digits = 0;
    while (channel.bit(digits < givenDigits, probabilities[std::min(digits, lastProbability)], rate)) {
        if (++digits > maxDigits) return std::nullopt;
    }
    if (digits == 0) return 0;

    int magnitude = 1 << (digits - 1);
    if (digits > 1) magnitude += channel.uniform(givenMagnitude - magnitude, digits - 1);
    return channel.uniform(value > 0 ? 1 : 0, 1) != 0 ? magnitude : -magnitude;
}

}  // namespace qumo::converter
