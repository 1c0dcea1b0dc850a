/*
 * Reads codes by table lookup and, where the table yields its escape, takes the value from the
 * bits that follow. Coefficients come here only after the inline call operator has consumed an
 * escape code; the other readers are entered directly. An undefined code ends a coefficient block,
 * but gives 0 or a zero vector elsewhere.
 */
#include "family311/vlc_decoders.h"

namespace qumo::family311 {
namespace {

constexpr int kEscapedRunBits = 6;
constexpr int kEscapedLevelBits = 8;
constexpr int kEscapedDcBits = 8;
constexpr int kEscapedComponentBits = 6;

enum class Escape { LevelOffset, RunOffset, FixedLength };

// The bit 1 selects the level offset, 01 the run offset and 00 the fixed length.
Escape readEscapeMode(BitWindow& reader) {
    if (reader.getFlag()) return Escape::LevelOffset;
    return reader.getFlag() ? Escape::RunOffset : Escape::FixedLength;
}

// Six bits with a bias of 32: 0 gives -32 and 63 gives 31.
int8_t readEscapedComponent(BitWindow& reader) {
    return static_cast<int8_t>(reader.get(kEscapedComponentBits) - (1 << (kEscapedComponentBits - 1)));
}

}  // namespace

std::optional<Event> CoefficientDecoder::readEscaped(BitWindow& reader) const {
    const Escape mode = readEscapeMode(reader);
    if (mode == Escape::FixedLength) {
        const bool last = reader.getFlag();
        const auto run = static_cast<int>(reader.get(kEscapedRunBits));
        // The level is in two's complement: 0xFF is -1, and no sign bit follows.
        return Event{last, run, static_cast<int8_t>(reader.get(kEscapedLevelBits))};
    }

    const std::optional<mpeg4::CoefficientEvent> base = set->codes.lookup.read(reader);
    if (!base) return std::nullopt;
    if (*base == mpeg4::kEscapeEvent) {
        readEscapeMode(reader);
        return std::nullopt;
    }

    // The offsets are looked up with the base values before the sign is applied, so the sign bit
    // is read last. A base level of 2 where maxLevel is 5 becomes 7.
    Event event{base->last != 0, base->run, base->level};
    if (mode == Escape::LevelOffset) {
        event.level += set->offsets.maxLevel[base->last][base->run];
    } else {
        event.run += set->offsets.maxRun[base->last][base->level] + extraRun;
    }
    if (reader.getFlag()) event.level = -event.level;
    return event;
}

int DcDecoder::operator()(BitWindow& reader) const {
    int magnitude = table->lookup.read(reader).value_or(0);
    if (magnitude == kDcEscape) {
        magnitude = static_cast<int>(reader.get(kEscapedDcBits));
        // This path leaves without reading a sign bit.
        if (magnitude < kDcEscape) return 0;
    }
    return magnitude != 0 && reader.getFlag() ? -magnitude : magnitude;
}

VectorDifference VectorDecoder::operator()(BitWindow& reader) const {
    const VectorDifference difference = table->lookup.read(reader).value_or(VectorDifference{});
    if (difference != kVectorEscape) return difference;
    const int8_t x = readEscapedComponent(reader);
    return {x, readEscapedComponent(reader)};
}

int readMbTypeVlc_311(BitWindow& reader) { return kMacroblockTableP.lookup.read(reader).value_or(0); }

int readFlagVlc_311(BitWindow& reader) {
    return reader.getFlag() ? 0 : kMacroblockTableI.lookup.read(reader).value_or(0);
}

}  // namespace qumo::family311
