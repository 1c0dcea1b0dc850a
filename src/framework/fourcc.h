// Four-character codes.
#pragma once

#include <cstdint>

#include "qumo/decoder.h"

namespace qumo {

constexpr uint32_t fourCC(const char (&text)[5]) { return QUMO_FOURCC(text[0], text[1], text[2], text[3]); }

// Lower-cases 'A' to 'Z' and leaves every other byte alone.
constexpr uint32_t lowerFourCC(uint32_t code) {
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t byte = (code >> shift) & 0xFF;
        if (byte >= 'A' && byte <= 'Z') code += uint32_t{'a' - 'A'} << shift;
    }
    return code;
}

}  // namespace qumo
