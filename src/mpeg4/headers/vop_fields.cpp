/*
 * Reads those parts of a VOP header that depend on no more than the reader and the layer's fields.
 * Peeking runs the same search and time stamp reading on a copy, so it keeps in step with the real
 * parse.
 */
#include "mpeg4/headers/vop_fields.h"

#include <array>

#include "mpeg4/tables/motion_codes.h"

namespace qumo::mpeg4 {
namespace {

bool readWarpingCode(Mpeg4BitReader& reader, int16_t& displacement) {
    const auto length = kCodeLookup<kTrajectoryLengthCodes, 6>.read(reader);
    if (!length) return false;
    // Length 0 means no movement and has no further bits.
    displacement = static_cast<int16_t>(*length == 0 ? 0 : readDifferential(reader, *length));
    return true;
}

}  // namespace

bool findVopStartCode(Mpeg4BitReader& reader) {
    reader.alignToByte();
    // Tests up to 101 byte positions; a failed search leaves the reader past them.
    for (int skipped = 0; skipped <= kVopSearchBytes; ++skipped, reader.skip(8)) {
        if (accept(reader, kVopStartCode)) return true;
    }
    return false;
}

TimeStamp readTimeStamp(Mpeg4BitReader& reader, const VolHeader& vol) {
    TimeStamp stamp{};
    while (reader.getFlag()) ++stamp.seconds;
    skipMarker(reader);
    stamp.ticks = reader.get(vol.timeIncrementBits());
    skipMarker(reader);
    return stamp;
}

std::optional<VopKind> peekVopKind(Mpeg4BitReader reader, const VolHeader& vol) {
    if (!findVopStartCode(reader)) return std::nullopt;
    const auto type = static_cast<VopType>(reader.get(2));
    // Read only to reach vop_coded behind it.
    readTimeStamp(reader, vol);
    return VopKind{type, reader.getFlag()};
}

bool readWarpingPoints(Mpeg4BitReader& reader, std::span<MotionVector> points, bool markerAfterX) {
    for (MotionVector& point : points) {
        if (!readWarpingCode(reader, point.x)) return false;
        if (markerAfterX) skipMarker(reader);
        if (!readWarpingCode(reader, point.y)) return false;
        skipMarker(reader);
    }
    return true;
}

// The factor is never applied. Up to four ones choose its length.
void skipBrightnessChange(Mpeg4BitReader& reader) {
    // 0 selects 5 bits, 10 selects 6 and 1110 selects 9; after 1111 comes no closing zero, and 10
    // bits follow.
    constexpr std::array<int, 5> kFactorBits = {5, 6, 7, 9, 10};
    size_t size = 0;
    while (size + 1 < kFactorBits.size() && reader.getFlag()) ++size;
    reader.skip(kFactorBits[size]);
}

}  // namespace qumo::mpeg4
