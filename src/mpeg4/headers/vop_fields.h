// The parts of a VOP header that need no decoder. The stream converter reads with them too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/headers/vop_times.h"

namespace qumo::mpeg4 {

// How many bytes may lie before a VOP's start code.
inline constexpr int kVopSearchBytes = 100;

// A chunk that holds no VOP and asks for the last picture again.
inline bool isRepeatChunk(std::span<const uint8_t> chunk) {
    return (chunk.size() == 1 || chunk.size() == 2) && chunk[0] == kStuffingByte;
}

// Consumes the start code too.
bool findVopStartCode(Mpeg4BitReader& reader);

TimeStamp readTimeStamp(Mpeg4BitReader& reader, const VolHeader& vol);

// The next VOP header, as far as vop_coded, read from a copy of the reader. Empty when no VOP is near.
struct VopKind {
    VopType type;
    bool coded;
};
std::optional<VopKind> peekVopKind(Mpeg4BitReader reader, const VolHeader& vol);

// sprite_trajectory(). False for an undefined code.
bool readWarpingPoints(Mpeg4BitReader& reader, std::span<MotionVector> points, bool markerAfterX);

void skipBrightnessChange(Mpeg4BitReader& reader);

}  // namespace qumo::mpeg4
