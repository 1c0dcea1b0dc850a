// Reading the coefficients of a block: the innermost loop of the decoder.
#pragma once

#include <cstdint>

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/tables/coefficient_codes.h"
#include "mpeg4/tables/reversible_codes.h"
#include "mpeg4/tables/scans.h"

namespace qumo::mpeg4 {

struct TcoefEvent {
    bool last;
    int run;
    int level;  // with its sign
};

// Its run takes any block past its end.
inline constexpr TcoefEvent kInvalidEvent = {true, 64, 0};

// Nearly all codes of a real stream are this short, and the tables stay small enough for the first-level cache.
inline constexpr int kCoefficientIndexBits = 9;

// `sign` has the sign bit on top.
inline int withSign(int magnitude, uint32_t sign) {
    const int mask = static_cast<int32_t>(sign) >> 31;
    return (magnitude ^ mask) - mask;
}

// The three escapes: a level beyond its run's largest, a run beyond its level's longest, and fixed-length fields.
template <const auto& Rows>
TcoefEvent readMpeg4Escape(Mpeg4BitReader& reader) {
    const bool longerRun = reader.getFlag();
    if (longerRun && reader.getFlag()) {
        const uint32_t bits = reader.get(1 + 6 + 1 + 12 + 1);  // last, run, marker, level, marker
        return {bits >> 20 != 0, static_cast<int>(bits >> 14 & 63), static_cast<int32_t>(bits << 19) >> 20};
    }
    const auto code = kCodeLookup<Rows, kCoefficientIndexBits>.read(reader);
    if (!code) return kInvalidEvent;
    const bool intra = &Rows == &kIntraCoefficientCodes;
    const CoefficientEvent event = *code != kEscapeEvent ? *code : intra ? kIntraEscapeFields : kInterEscapeFields;

    // No code has a run or level past the tables of offsets; only the stand-in of an escape comes here with one.
    const EscapeOffsets& offsets = kEscapeOffsets<Rows>;
    const auto offsetOf = [](const uint8_t(&row)[64], int index) { return index < 64 ? row[index] : 0; };
    const int run = event.run + (longerRun ? offsetOf(offsets.maxRun[event.last], event.level) + 1 : 0);
    const int level = event.level + (longerRun ? 0 : offsetOf(offsets.maxLevel[event.last], event.run));
    return {event.last != 0, run, reader.getFlag() ? -level : level};
}

inline TcoefEvent readShortHeaderEscape(Mpeg4BitReader& reader) {
    return {reader.getFlag(), readInt(reader, 6), static_cast<int8_t>(reader.get(8))};
}

// The escape code comes again at the end, for a decoder that reads backwards, and carries the sign.
inline TcoefEvent readReversibleEscape(Mpeg4BitReader& reader) {
    reader.skip(1);
    const bool last = reader.getFlag();
    const int run = readInt(reader, 6);
    skipMarker(reader);
    const int level = readInt(reader, 11);
    skipMarker(reader);
    return {last, run, reader.get(5) != 0 ? -level : level};
}

// A table of codes, and what follows its escape.
template <const auto& Rows, TcoefEvent (*ReadEscape)(Mpeg4BitReader&)>
struct CoefficientSyntax {
    // Calls `place(index, level)` for each event from scan position `first` on. False for an invalid code, or for a
    // run beyond the block.
    template <class Place>
    static bool read(Mpeg4BitReader& reader, const Scan& scan, int first, Place place) {
        // The copy stays in registers; only the rare escape works on `reader` itself. The next bits are kept in a
        // register too, so that each code waits on no load but that of its table entry.
        Mpeg4BitReader window = reader;
        uint64_t cache = 0;
        int cached = 0;
        int position = first;
        TcoefEvent event;
        do {
            if (cached < 32) {
                cache = window.peekWord();
                cached = Mpeg4BitReader::kWordBits;
            }
            const auto bits = static_cast<uint32_t>(cache >> 32);
            const auto& entry = kCodeLookup<Rows, kCoefficientIndexBits>.match(bits);
            if (entry.symbol.level != 0) [[likely]] {
                event = {entry.symbol.last != 0, entry.symbol.run, withSign(entry.symbol.level, bits << entry.length)};
                const int length = entry.length + 1;
                window.skip(length);
                cache <<= length;
                cached -= length;
            } else {
                reader.seek(window.position() + entry.length);
                event = entry.length != 0 ? ReadEscape(reader) : kInvalidEvent;
                window.seek(reader.position());
                cached = 0;
            }
            position += event.run;
            if (position >= std::ssize(scan)) [[unlikely]] {
                reader.seek(window.position());
                return false;
            }
            place(scan[position++], event.level);
        } while (!event.last);
        reader.seek(window.position());
        return true;
    }
};

using IntraCoefficients = CoefficientSyntax<kIntraCoefficientCodes, readMpeg4Escape<kIntraCoefficientCodes>>;
using InterCoefficients = CoefficientSyntax<kInterCoefficientCodes, readMpeg4Escape<kInterCoefficientCodes>>;
using ShortHeaderCoefficients = CoefficientSyntax<kInterCoefficientCodes, readShortHeaderEscape>;
using ReversibleIntraCoefficients = CoefficientSyntax<kIntraReversibleCodes, readReversibleEscape>;
using ReversibleInterCoefficients = CoefficientSyntax<kInterReversibleCodes, readReversibleEscape>;

}  // namespace qumo::mpeg4
