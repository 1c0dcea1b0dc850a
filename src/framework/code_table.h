// Variable-length codes. A table is written once, as the rows that a standard prints:
//
//     inline constexpr CodeRow<uint8_t> kSizeCodes[] = {{"1", 0}, {"01", 1}, {"001", 2}};
//
// A reader decodes with `kCodeLookup<kSizeCodes, 3>`, which the compiler builds; a writer uses `findCode`.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>

#include "framework/bit_window.h"

namespace qumo {

// Neither is defined: a table that reaches one fails to compile, with its name in the message.
void errorCodeIsNotOneToThirtyTwoBinaryDigits();
void errorOneCodeIsAPrefixOfAnother();

struct Code {
    uint32_t bits = 0;  // right-aligned
    int length = 0;

    constexpr Code() = default;
    constexpr Code(uint32_t value, int count) : bits(value), length(count) {}

    // From binary digits, which spaces may group.
    consteval Code(const char* digits) {
        for (; *digits != '\0'; ++digits) {
            if (*digits == ' ') continue;
            if (*digits != '0' && *digits != '1') errorCodeIsNotOneToThirtyTwoBinaryDigits();
            bits = bits << 1 | static_cast<uint32_t>(*digits - '0');
            ++length;
        }
        if (length < 1 || length > 32) errorCodeIsNotOneToThirtyTwoBinaryDigits();
    }

    constexpr uint32_t leftAligned() const { return bits << (32 - length); }
    constexpr bool operator==(const Code&) const = default;
};

template <class Symbol>
struct CodeRow {
    Code code;
    Symbol symbol;
};

// The code of a symbol; of length 0 when it has none.
template <class Rows, class Symbol>
constexpr Code findCode(const Rows& rows, const Symbol& symbol) {
    for (const auto& row : rows) {
        if (row.symbol == symbol) return row.code;
    }
    return {};
}

template <class Symbol>
struct CodeEntry {
    Symbol symbol{};
    int8_t length = 0;      // of the whole code; 0: no such code; -n: the next n bits index a subtable
    uint16_t subtable = 0;  // where that subtable starts
};

// Finds a code with one lookup when it has at most IndexBits bits, and with one more for every IndexBits beyond.
template <class Symbol, int IndexBits>
struct CodeLookup {
    const CodeEntry<Symbol>* entries;

    // The code at the top of `bits`. Its length is 0 when the bits begin no code.
    constexpr const CodeEntry<Symbol>& match(uint32_t bits) const {
        const CodeEntry<Symbol>* entry = &entries[bits >> (32 - IndexBits)];
        for (bits <<= IndexBits; entry->length < 0;) [[unlikely]] {
                const int width = -entry->length;
                entry = &entries[entry->subtable + (bits >> (32 - width))];
                bits <<= width;
            }
        return *entry;
    }

    // Consumes one code; nothing when the next bits begin none.
    std::optional<Symbol> read(BitWindow& window) const {
        const CodeEntry<Symbol>& entry = match(window.peek());
        if (entry.length == 0) return std::nullopt;
        window.skip(entry.length);
        return entry.symbol;
    }
};

namespace detail {

template <const auto& Rows>
using SymbolOf = std::remove_cvref_t<decltype(std::data(Rows)->symbol)>;

constexpr bool extends(Code code, Code prefix) {
    return code.length > prefix.length && uint64_t{code.bits} >> (code.length - prefix.length) == prefix.bits;
}

// Lays out the table of `width` index bits for the codes that extend `prefix`, at `start`, and its subtables behind
// it; returns where they end. Without `entries` it only measures.
template <class Rows, class Entry>
constexpr size_t layOut(const Rows& rows, Code prefix, int width, int maxWidth, size_t start, Entry* entries) {
    std::array<int8_t, 1 << 12> bitsBeyond{};  // for each index, what its longest code has left after this table
    for (const auto& row : rows) {
        if (!extends(row.code, prefix)) continue;
        const size_t index = row.code.leftAligned() << prefix.length >> (32 - width);
        const int excess = row.code.length - prefix.length - width;
        bitsBeyond[index] = static_cast<int8_t>(std::max<int>(bitsBeyond[index], excess));
        if (excess > 0 || entries == nullptr) continue;
        for (size_t i = start + index; i < start + index + (size_t{1} << -excess); ++i) {
            if (entries[i].length != 0) errorOneCodeIsAPrefixOfAnother();
            entries[i] = {row.symbol, static_cast<int8_t>(row.code.length), 0};
        }
    }

    size_t end = start + (size_t{1} << width);
    for (uint32_t index = 0; index < 1U << width; ++index) {
        const int subWidth = std::min<int>(bitsBeyond[index], maxWidth);
        if (subWidth == 0) continue;
        if (entries != nullptr) {
            if (entries[start + index].length != 0) errorOneCodeIsAPrefixOfAnother();
            entries[start + index] = {{}, static_cast<int8_t>(-subWidth), static_cast<uint16_t>(end)};
        }
        end = layOut(rows, Code(prefix.bits << width | index, prefix.length + width), subWidth, maxWidth, end, entries);
    }
    return end;
}

template <const auto& Rows, int IndexBits>
inline constexpr auto kCodeEntries = [] {
    using Entry = CodeEntry<SymbolOf<Rows>>;
    static_assert(IndexBits >= 1 && IndexBits <= 12);
    constexpr size_t kSize = layOut(Rows, Code(), IndexBits, IndexBits, 0, static_cast<Entry*>(nullptr));
    static_assert(kSize <= UINT16_MAX);
    std::array<Entry, kSize> entries{};
    layOut(Rows, Code(), IndexBits, IndexBits, 0, entries.data());
    return entries;
}();

}  // namespace detail

// The lookup for an array of CodeRow. Tables of the same symbol and IndexBits have the same type.
template <const auto& Rows, int IndexBits>
inline constexpr CodeLookup<detail::SymbolOf<Rows>, IndexBits> kCodeLookup{
    detail::kCodeEntries<Rows, IndexBits>.data()};

}  // namespace qumo
