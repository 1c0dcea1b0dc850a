// The bit reader of the MPEG-4 core: a BitWindow, and the tests for stuffing, start codes and markers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/bit_window.h"
#include "framework/code_table.h"
#include "mpeg4/tables/quantisation.h"
#include "mpeg4/tables/start_codes.h"

namespace qumo::mpeg4 {

using Mpeg4BitReader = BitWindow;

inline bool nextIs(const Mpeg4BitReader& reader, Code code) { return reader.show(code.length) == code.bits; }

// Consumes the code if it comes next.
inline bool accept(Mpeg4BitReader& reader, Code code) {
    if (!nextIs(reader, code)) return false;
    reader.skip(code.length);
    return true;
}

inline int readInt(Mpeg4BitReader& reader, int count) { return static_cast<int>(reader.get(count)); }

// Marker bits are never examined: encoders have got them wrong.
inline void skipMarker(Mpeg4BitReader& reader) { reader.skip(1); }

// The forbidden quantiser 0 is taken as 1.
inline int readQuantiser(Mpeg4BitReader& reader) { return std::max(readInt(reader, 5), kMinQuantiser); }

// A value of `size` bits, at least one, that is negative when its first bit is 0: dct_dc_differential and dmv_code.
inline int readDifferential(Mpeg4BitReader& reader, int size) {
    const int value = readInt(reader, size);
    return value >> (size - 1) != 0 ? value : value - ((1 << size) - 1);
}

// Skips the 1 to 8 bits of stuffing, unexamined.
inline void nextStartCode(Mpeg4BitReader& reader) {
    reader.skip(1);
    reader.alignToByte();
}

// The bits up to the byte boundary. At a boundary the stuffing byte may be missing.
inline int stuffingLength(const Mpeg4BitReader& reader) {
    const int count = reader.bitsToByteBoundary();
    return count == 0 && reader.show(8) == kStuffingByte ? 8 : count;
}

// What follows valid stuffing, a 0 and then ones: at least 24 bits, the first on top. All ones after anything else.
inline uint32_t peekAfterStuffing(const Mpeg4BitReader& reader) {
    const int count = stuffingLength(reader);
    const bool valid = reader.show(count) == ((1U << count) - 1) >> 1;
    return valid ? reader.peek() << count : UINT32_MAX;
}

// Whether stuffing and a start code come next.
inline bool isAtVopEnd(const Mpeg4BitReader& reader) { return peekAfterStuffing(reader) >> 9 == 0; }

// Whether stuffing and a resync marker of `length` bits, 17 to 23, come next.
inline bool checkResyncMarker(const Mpeg4BitReader& reader, int length) {
    return peekAfterStuffing(reader) >> (32 - length) == 1;
}

}  // namespace qumo::mpeg4
