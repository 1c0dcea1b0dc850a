/*
 * Decodes the coefficients of one CAVLC block. A token gives the number of coefficients and of
 * trailing ones; the levels follow from the highest frequency down, then the total of zeros among
 * them, then the runs that spread those zeros out. Both entry points run the same `readBlock` and
 * differ in their tables and in the callback that places a level. Only nonzero coefficients are
 * written, and a block found bad halfway may already have stored some.
 */
#include "h264/cavlc.h"

#include <algorithm>
#include <bit>

#include "h264/code_tables.h"

namespace qumo::h264 {
namespace {

using TokenLookup = CodeLookup<CoeffToken, 8>;
using TotalZerosLookup = CodeLookup<uint8_t, 6>;

// By nC / 2.
constexpr TokenLookup kTokenLookups[] = {kCodeLookup<kCoeffTokens0To1, 8>, kCodeLookup<kCoeffTokens2To3, 8>,
                                         kCodeLookup<kCoeffTokens4To7, 8>, kCodeLookup<kCoeffTokens4To7, 8>,
                                         kCodeLookup<kCoeffTokensFrom8, 8>};

// By TotalCoeff - 1.
constexpr TotalZerosLookup kTotalZerosLookups[] = {
    kCodeLookup<kTotalZeros1, 6>,  kCodeLookup<kTotalZeros2, 6>,  kCodeLookup<kTotalZeros3, 6>,
    kCodeLookup<kTotalZeros4, 6>,  kCodeLookup<kTotalZeros5, 6>,  kCodeLookup<kTotalZeros6, 6>,
    kCodeLookup<kTotalZeros7, 6>,  kCodeLookup<kTotalZeros8, 6>,  kCodeLookup<kTotalZeros9, 6>,
    kCodeLookup<kTotalZeros10, 6>, kCodeLookup<kTotalZeros11, 6>, kCodeLookup<kTotalZeros12, 6>,
    kCodeLookup<kTotalZeros13, 6>, kCodeLookup<kTotalZeros14, 6>, kCodeLookup<kTotalZeros15, 6>};
// Three tables are enough: a count of four fills the block, and then no total of zeros is read.
constexpr TotalZerosLookup kChromaDcTotalZerosLookups[] = {
    kCodeLookup<kChromaDcTotalZeros1, 6>, kCodeLookup<kChromaDcTotalZeros2, 6>, kCodeLookup<kChromaDcTotalZeros3, 6>};

// By zerosLeft - 1.
constexpr CodeLookup<uint8_t, 4> kRunLookups[] = {kCodeLookup<kRunBefore1, 4>,    kCodeLookup<kRunBefore2, 4>,
                                                  kCodeLookup<kRunBefore3, 4>,    kCodeLookup<kRunBefore4, 4>,
                                                  kCodeLookup<kRunBefore5, 4>,    kCodeLookup<kRunBefore6, 4>,
                                                  kCodeLookup<kRunBeforeFrom7, 4>};

constexpr int kMaxTrailingOnes = 3;
constexpr int kMaxSuffixLength = 6;
constexpr int kShortEscapePrefix = 14;
constexpr int kShortEscapeBits = 4;
constexpr int kEscapePrefix = 15;
constexpr int kEscapeBits = 12;
// Cannot be mistaken for a real code, as those start at 0.
constexpr int kBadLevelCode = -1;

// Clause 9.2.2.1.
[[gnu::always_inline]] inline int readLevelCode(BitWindow& window, int suffixLength) {
    const uint32_t bits = window.peek();
    const int prefix = std::countl_zero(bits);
    int code = prefix << suffixLength;
    int suffixBits = suffixLength;
    if (prefix >= kShortEscapePrefix) [[unlikely]] {
        if (prefix > kEscapePrefix) return kBadLevelCode;
        if (prefix == kEscapePrefix) {
            suffixBits = kEscapeBits;
            // Makes the codes carry on without a gap: at suffix length 0, prefix 14 covers 14 to
            // 29, and prefix 15 starts at 15 + 15 = 30.
            if (suffixLength == 0) code += kEscapePrefix;
        } else if (suffixLength == 0) {
            suffixBits = kShortEscapeBits;
        }
    }
    // At most 15 + 1 + 12 = 28 bits, so one 32-bit peek holds the whole code.
    const int length = prefix + 1 + suffixBits;
    window.skip(length);
    // The shifted bits still include the 1 that ends the prefix, and the subtraction removes it.
    // With suffix length 2, the bits 00110 have prefix 2 and give 8 + 6 - 4 = 10.
    return code + static_cast<int>(bits >> (32 - length)) - (1 << suffixBits);
}

// From the highest frequency down.
[[gnu::always_inline]] inline bool readLevels(BitWindow& window, CoeffToken token, int* levels) {
    const uint32_t signs = window.peek();
    // Always fills three entries, a set sign bit giving -1. Those beyond the trailing ones are
    // overwritten below or lie past the count and are not read.
    for (int i = 0; i < kMaxTrailingOnes; ++i) levels[i] = static_cast<int32_t>(signs << i) >> 31 | 1;
    window.skip(token.trailingOnes);

    // After fewer than three trailing ones the next level cannot be 1 or -1, so its codes start at 2.
    int bias = token.trailingOnes < kMaxTrailingOnes ? 2 : 0;
    int suffixLength = token.totalCoeff > 10 && bias != 0 ? 1 : 0;
    for (int i = token.trailingOnes; i < token.totalCoeff; ++i) {
        const int code = readLevelCode(window, suffixLength);
        if (code == kBadLevelCode) return false;
        // Even codes are positive and odd ones negative: 0, 1, 2, 3 mean 1, -1, 2, -2 without the
        // bias, and 2, -2, 3, -3 with it.
        const int magnitude = (code + bias) / 2 + 1;
        levels[i] = (code & 1) != 0 ? -magnitude : magnitude;
        bias = 0;
        suffixLength = std::max(suffixLength, 1);
        // Grows by one when the magnitude passes 3, 6, 12, 24 or 48 at lengths 1 to 5. As the
        // length was first raised to 1, a large first level can take it from 0 to 2.
        suffixLength += magnitude > 3 << (suffixLength - 1) && suffixLength < kMaxSuffixLength;
    }
    return true;
}

// Calls `store(place, level)` for each coefficient of a block of `places`.
template <class Store>
int readBlock(BitWindow& reader, TokenLookup tokens, const TotalZerosLookup* totalZeros, int places, Store store) {
    const auto token = tokens.read(reader);
    if (!token || token->totalCoeff > places) return kBadBlock;
    const int count = token->totalCoeff;
    if (count == 0) return 0;

    // Works on a copy, which is written back to `reader` only once the whole block has proved
    // valid.
    BitWindow window = reader;
    int levels[16];
    if (!readLevels(window, *token, levels)) return kBadBlock;

    int zerosLeft = 0;
    if (count < places) {
        const auto zeros = totalZeros[count - 1].read(window);
        if (!zeros || count + *zeros > places) return kBadBlock;
        zerosLeft = *zeros;
    }
    // The highest coefficient has all the others and all the zeros below it: three coefficients
    // and two zeros put it at place 4.
    int place = count + zerosLeft - 1;
    store(place, levels[0]);
    for (int i = 1; i < count; ++i) {
        if (zerosLeft > 0) {
            // Seven or more zeros left share the last table.
            const auto run = kRunLookups[std::min<int>(zerosLeft, std::size(kRunLookups)) - 1].read(window);
            if (!run || *run > zerosLeft) return kBadBlock;
            zerosLeft -= *run;
            place -= *run;
        }
        // No run is read for the lowest coefficient; the zeros still left simply lie below it. As
        // no run exceeds `zerosLeft`, `place` cannot fall below 0.
        store(--place, levels[i]);
    }
    reader.seek(window.position());
    return count;
}

}  // namespace

int residualBlockCavlc(BitWindow& reader, int nC, int firstPlace, const ScanScale& scale, int16_t* block) {
    // An nC of 8 or more is held to the last entry.
    const TokenLookup tokens = kTokenLookups[std::min<size_t>(nC >> 1, std::size(kTokenLookups) - 1)];
    return readBlock(reader, tokens, kTotalZerosLookups, 16 - firstPlace, [&](int place, int level) {
        // `scale` is indexed by scan place, like `kZigZag`, and not by position in the block. A
        // `firstPlace` of 1 leaves the first coefficient untouched.
        block[kZigZag[firstPlace + place]] = static_cast<int16_t>(level * scale[firstPlace + place]);
    });
}

// The levels are stored unscaled, and entries without a coefficient keep what they held.
int chromaDcResidualCavlc(BitWindow& reader, std::array<int16_t, 4>& levels) {
    return readBlock(reader, kCodeLookup<kCoeffTokensChromaDc, 8>, kChromaDcTotalZerosLookups, 4,
                     [&](int place, int level) { levels[place] = static_cast<int16_t>(level); });
}

}  // namespace qumo::h264
