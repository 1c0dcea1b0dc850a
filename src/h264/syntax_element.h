// Reading a header's syntax elements within their ranges. Each function is false for a value outside.
#pragma once

#include <cstdint>

#include "framework/rbsp_reader.h"

namespace qumo::h264 {

// For an element that the stream carries less `low`, as the suffix _minus1 says of a `low` of 1.
template <class Field>
[[nodiscard]] bool readUnsigned(RbspReader& reader, Field& field, int low, int high) {
    const uint32_t code = reader.readUe();
    if (code > static_cast<uint32_t>(high - low)) return false;
    field = static_cast<Field>(low + static_cast<int>(code));
    return true;
}

// For an element that the stream carries as its difference from `base`.
[[nodiscard]] inline bool readSigned(RbspReader& reader, int& field, int low, int high, int base = 0) {
    const int32_t difference = reader.readSe();
    if (difference < low - base || difference > high - base) return false;
    field = base + difference;
    return true;
}

}  // namespace qumo::h264
