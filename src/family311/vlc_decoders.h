// The readers of the older family's variable-length codes. Each decoder is a table that can be called with a reader.
#pragma once

#include <optional>

#include "family311/code_tables.h"
#include "framework/bit_window.h"

namespace qumo::family311 {

struct Event {
    bool last;
    int run;    // at most 191: escapes can lead far beyond the block
    int level;  // -190 to 190; the fixed-length escape can make it 0

    constexpr bool operator==(const Event&) const = default;
};

struct CoefficientDecoder {
    const CoefficientSet* set;
    int extraRun;  // what the run escape adds besides RMAX

    // Nothing for an undefined code or an escape after an escape: the block ends there.
    std::optional<Event> operator()(BitWindow& reader) const {
        const uint32_t bits = reader.peek();
        const auto& entry = set->codes.lookup.match(bits);
        reader.skip(entry.length);
        if (entry.symbol.level == 0) [[unlikely]] {
            if (entry.length == 0) return std::nullopt;
            return readEscaped(reader);
        }
        const auto [last, run, level] = entry.symbol;
        return Event{last != 0, run, reader.getFlag() ? -level : level};
    }

private:
    std::optional<Event> readEscaped(BitWindow& reader) const;
};

// Reads the events of a block from scan position `first` on, and calls `place(position, level)` for each. A run that
// leads beyond the block ends it; the position that it reached is returned.
template <class Place>
std::optional<int> readEvents(BitWindow& reader, CoefficientDecoder decoder, int first, Place place) {
    constexpr int kPositions = 64;
    for (int position = first;; ++position) {
        const std::optional<Event> event = decoder(reader);
        if (!event) return std::nullopt;
        position += event->run;
        if (position >= kPositions) return position;
        place(position, event->level);
        if (event->last) return std::nullopt;
    }
}

// The differential of an intra block's DC level, -255 to 255. An undefined code gives 0.
struct DcDecoder {
    const CodeTable<uint8_t>* table;

    int operator()(BitWindow& reader) const;
};

// An undefined code gives (0, 0).
struct VectorDecoder {
    const CodeTable<VectorDifference>* table;

    VectorDifference operator()(BitWindow& reader) const;
};

inline constexpr CoefficientDecoder decodeCoeffIntraLuma0_311{&kSetL0, 1};
inline constexpr CoefficientDecoder decodeCoeffIntraLuma1_311{&kSetL1, 1};
inline constexpr CoefficientDecoder decodeCoeffIntraLuma2_311{&kSetL2, 1};
inline constexpr CoefficientDecoder decodeCoeffIntraChroma0_311{&kSetC0, 0};
inline constexpr CoefficientDecoder decodeCoeffIntraChroma1_311{&kSetC1, 0};
inline constexpr CoefficientDecoder decodeCoeffIntraChroma2_311{&kSetC2, 0};
inline constexpr CoefficientDecoder decodeCoeffInter0_311{&kSetC0, 1};
inline constexpr CoefficientDecoder decodeCoeffInter1_311{&kSetC1, 1};
inline constexpr CoefficientDecoder decodeCoeffInter2_311{&kSetC2, 1};

inline constexpr DcDecoder decodeDcLuma0_311{&kDcLumaA};
inline constexpr DcDecoder decodeDcLuma1_311{&kDcLumaB};
inline constexpr DcDecoder decodeDcChroma0_311{&kDcChromaA};
inline constexpr DcDecoder decodeDcChroma1_311{&kDcChromaB};

inline constexpr VectorDecoder decodeMotionVector0_311{&kMv0};
inline constexpr VectorDecoder decodeMotionVector1_311{&kMv1};

// The macroblock header of a P picture: the coded-block pattern, plus kIntraMacroblock for an intra macroblock.
inline constexpr int kIntraMacroblock = 64;
int readMbTypeVlc_311(BitWindow& reader);

// The macroblock header of an I picture, 0 to 63.
int readFlagVlc_311(BitWindow& reader);

}  // namespace qumo::family311
