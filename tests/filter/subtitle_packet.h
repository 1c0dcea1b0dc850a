// The subtitle packet of the filter's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qumo::filter {

// 4 x 2 red pixels at the top left of a frame of the reference size, in `interval` (27 characters), by default from
// 0 to 3 s.
inline std::vector<uint8_t> subtitlePacket(int32_t referenceWidth, int32_t referenceHeight,
                                           const char (&interval)[28] = "[00:00:00.000-00:00:03.000]") {
    std::vector<uint8_t> packet(59 + 4);
    std::memcpy(packet.data(), interval, sizeof interval - 1);
    packet[27] = 4;    // width
    packet[29] = 2;    // height
    packet[42] = 255;  // palette entry 1: red
    const int32_t reference[2] = {referenceWidth, referenceHeight};
    std::memcpy(&packet[51], reference, sizeof reference);  // little-endian, as on every x86
    std::fill(packet.begin() + 59, packet.end(), 0x11);     // every pixel of entry 1
    return packet;
}

}  // namespace qumo::filter
