// The range coder of QM51's segments: what the encoder writes, the decoder reads back, bit for bit.
#include <gmock/gmock.h>

#include <array>
#include <vector>

#include "converter/qm51/arith_decoder.h"
#include "converter/qm51/arith_encoder.h"
#include "support/random.h"

namespace qumo::converter {
namespace {

enum class Kind { Bit, Symbol, Uniform };

struct Decision {
    Kind kind;
    int value;
    int context;  // the probability of a bit, or the number of uniform bits
};

constexpr std::array<AdaptationRate, 5> kRates = {458, 655, 983, 1966, 2621};
constexpr std::array<uint16_t, 3> kMiddleHeavy = {16384, 32768, 16384};  // symbol 1 holds the interval's middle
constexpr std::array<uint16_t, 5> kSkewed = {60000, 4000, 1000, 500, 36};
constexpr uint32_t kMarker = 0xA5C3;

SymbolModel modelOf(int context) { return context == 0 ? SymbolModel(kMiddleHeavy) : SymbolModel(kSkewed); }

// The segment, and a marker behind it.
std::vector<uint8_t> encode(const std::vector<Decision>& decisions) {
    std::vector<uint8_t> bytes;
    for (int pass = 0; pass < 2; ++pass) {
        StreamBitWriter writer(bytes);
        ArithEncoder encoder(writer);
        std::array<Probability, 4> probabilities = {32768, 65000, 200, 40000};
        for (const Decision& d : decisions) {
            switch (d.kind) {
                case Kind::Bit: encoder.EncodeBit(d.value != 0, probabilities[d.context], kRates[d.context]); break;
                case Kind::Symbol: encoder.EncodeSymbol(d.value, modelOf(d.context)); break;
                case Kind::Uniform: encoder.EncodeUniform(d.value, d.context); break;
            }
        }
        encoder.Flush();
        writer.PutBits(kMarker, 16);
        bytes.resize(writer.BytesWritten());
    }
    return bytes;
}

// Decodes the decisions again and checks that the marker follows at once.
void expectRoundTrip(const std::vector<Decision>& decisions) {
    const std::vector<uint8_t> bytes = encode(decisions);
    StreamBitReader reader(bytes.data(), bytes.size());
    ArithDecoder decoder(reader);
    decoder.Start();
    std::array<Probability, 4> probabilities = {32768, 65000, 200, 40000};
    for (size_t i = 0; i < decisions.size(); ++i) {
        const Decision& d = decisions[i];
        int value = 0;
        switch (d.kind) {
            case Kind::Bit: value = decoder.DecodeBit(probabilities[d.context], kRates[d.context]); break;
            case Kind::Symbol: value = decoder.DecodeSymbol(modelOf(d.context)); break;
            case Kind::Uniform: value = decoder.DecodeUniform(d.context); break;
        }
        ASSERT_EQ(value, d.value) << "decision " << i;
    }
    decoder.Finish();
    EXPECT_EQ(reader.get(16), kMarker);
    EXPECT_EQ(reader.bitsLeft(), static_cast<ptrdiff_t>(8 * bytes.size() - reader.position()));
    EXPECT_LT(reader.bitsLeft(), 8);
}

Decision randomDecision(test::Random& random) {
    switch (random.between(0, 2)) {
        case 0: {
            const int context = random.between(0, 3);
            // Mostly the value that the starting probability favours, so that it adapts both ways.
            const bool likely = random.between(0, 9) != 0;
            const bool favoursZero = context == 1 || context == 3;
            return {Kind::Bit, likely == favoursZero ? 0 : 1, context};
        }
        case 1: {
            const int context = random.between(0, 1);
            return {Kind::Symbol, random.between(0, static_cast<int>(modelOf(context).size()) - 1), context};
        }
        default: {
            const int bits = random.between(1, 16);
            return {Kind::Uniform, random.between(0, (1 << bits) - 1), bits};
        }
    }
}

TEST(ArithCoder, RandomRunsRoundTrip) {
    test::Random random;
    for (int run = 0; run < 200; ++run) {
        std::vector<Decision> decisions(random.between(0, 400));
        for (Decision& d : decisions) d = randomDecision(random);
        expectRoundTrip(decisions);
        if (HasFatalFailure()) return;
    }
}

// While the interval keeps its middle, no bit is known: they wait, and a carry or a borrow at the end settles them all.
TEST(ArithCoder, LongCarriesRoundTrip) {
    test::Random random;
    for (const int ending : {0, 2}) {
        for (const int length : {31, 32, 33, 200, 5000}) {
            std::vector<Decision> decisions(length, {Kind::Symbol, 1, 0});
            decisions.push_back({Kind::Symbol, ending, 0});
            for (int i = 0; i < 20; ++i) decisions.push_back(randomDecision(random));
            expectRoundTrip(decisions);
        }
    }
}

TEST(ArithCoder, CertainDecisionsCostAlmostNothing) {
    std::vector<Decision> decisions(10000, {Kind::Bit, 0, 1});
    EXPECT_LT(encode(decisions).size(), 40U);
    expectRoundTrip(decisions);
}

TEST(ArithCoder, AnyBitsDecodeToValuesInRange) {
    test::Random random;
    std::vector<uint8_t> noise(64);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random.next());
    StreamBitReader reader(noise.data(), noise.size());
    ArithDecoder decoder(reader);
    decoder.Start();
    Probability probability = 1;
    for (int i = 0; i < 2000; ++i) {
        const int bits = 1 + i % 16;
        EXPECT_LT(decoder.DecodeUniform(bits), 1 << bits);
        EXPECT_LT(decoder.DecodeSymbol(kSkewed), static_cast<int>(kSkewed.size()));
        decoder.DecodeBit(probability, kRates[4]);
        EXPECT_GE(probability, 1);
    }
}

}  // namespace
}  // namespace qumo::converter
