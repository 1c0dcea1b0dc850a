/*
 * Splits a byte stream into NAL units and removes their escaping. Both steps rest on
 * findAfterZeros, which looks for a 1 to find start codes and for a 3 to find emulation prevention
 * bytes. findNalUnit only returns views into the chunk; extractNalUnit makes the copy.
 */
#include "h264/nal_unit.h"

#include <cstring>

namespace qumo::h264 {
namespace {

constexpr uint8_t kStartCodeByte = 1;
constexpr uint8_t kEmulationPreventionByte = 3;
constexpr size_t kZerosBeforeMarker = 2;

constexpr uint8_t kTypeBits = 0x1F;
constexpr uint8_t kRefIdcBits = 0x60;

// The index of the first `marker` that follows two zero bytes, or else the size.
size_t findAfterZeros(ByteSpan bytes, uint8_t marker) {
    // After a marker without two zeros before it, the next valid one is at least three bytes on,
    // as the marker itself isn't zero.
    for (size_t index = kZerosBeforeMarker; index < bytes.size(); index += kZerosBeforeMarker + 1) {
        const void* found = std::memchr(&bytes[index], marker, bytes.size() - index);
        if (found == nullptr) break;
        index = static_cast<const uint8_t*>(found) - bytes.data();
        if (bytes[index - 1] == 0 && bytes[index - 2] == 0) return index;
    }
    return bytes.size();
}

}  // namespace

NalUnit findNalUnit(ByteSpan chunk) {
    NalUnit unit;
    unit.consumed = chunk.size();
    const size_t startCode = findAfterZeros(chunk, kStartCodeByte);
    ByteSpan bytes = startCode < chunk.size() ? chunk.subspan(startCode + 1) : chunk;

    const size_t nextStartCode = findAfterZeros(bytes, kStartCodeByte);
    if (nextStartCode < bytes.size()) {
        const size_t length = nextStartCode - kZerosBeforeMarker;
        // Stops before the next start code's two zeros. In 00 00 01 67 AA 00 00 01 41 the unit is
        // 67 AA and 5 bytes are consumed. Zeros trimmed below still count as consumed.
        unit.consumed -= bytes.size() - length;
        bytes = bytes.first(length);
        while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
    }
    if (bytes.empty()) return unit;

    unit.type = static_cast<NalType>(bytes[0] & kTypeBits);
    unit.isReference = (bytes[0] & kRefIdcBits) != 0;
    unit.escaped = bytes;
    return unit;
}

ByteSpan extractNalUnit(ByteSpan escaped, uint8_t* target) {
    size_t length = 0;
    while (!escaped.empty()) {
        // The run keeps the two zeros and drops the 3, so 00 00 03 01 becomes 00 00 01. The search
        // then starts afresh behind it.
        const size_t run = findAfterZeros(escaped, kEmulationPreventionByte);
        std::memmove(target + length, escaped.data(), run);
        length += run;
        escaped = escaped.subspan(run < escaped.size() ? run + 1 : run);
    }
    return {target + 1, length - 1};
}

}  // namespace qumo::h264
