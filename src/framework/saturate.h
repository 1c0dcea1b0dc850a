// Narrowing with saturation. Always inlined, so that files of every instruction level can share it.
#pragma once

#include <cstdint>

namespace qumo {

[[gnu::always_inline]] constexpr uint8_t saturateU8(int value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > UINT8_MAX ? UINT8_MAX : value);
}

[[gnu::always_inline]] constexpr int16_t saturateS16(int value) {
    return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

}  // namespace qumo
