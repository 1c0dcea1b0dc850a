// Packs a list of codes into a stream, most significant bit first.
#pragma once

#include <cstdint>

namespace qumo::encoder {

inline constexpr int kMaxCodeBits = 32;

struct [[gnu::packed]] PackBitsRecord {
    uint8_t count;   // 0 to kMaxCodeBits
    uint32_t value;  // the code is its low bits
};
static_assert(sizeof(PackBitsRecord) == 5);

// By count: the mask of that many low bits.
inline constexpr struct LowBitMasks {
    constexpr LowBitMasks() {
        for (int count = 1; count <= kMaxCodeBits; ++count) of[count] = 2 * of[count - 1] + 1;
    }

    uint32_t of[kMaxCodeBits + 1]{};
} BitMaskTable;

// The same record and masks, by the names that the SSE packer gives them.
using BitRecord = PackBitsRecord;
inline constexpr const LowBitMasks& PackBitsMaskTable = BitMaskTable;

// `position` and `bitOffset` receive the place of the first bit that was not written. The two kernels lay down the
// same bits, but begin and end differently.
using PackBits = void (*)(const PackBitsRecord* begin, const PackBitsRecord* end, uint8_t* output, uint8_t** position,
                          uint8_t* bitOffset, uint32_t* pendingCount, uint32_t* pendingBits);

// Begins with the pending bits, writes whole 32-bit words and then a zero word, and leaves the rest pending.
extern const PackBits packBits_generic;

// Reads no pending bits and leaves none: writes every bit, then at least four zero bytes. For T bits, `output` needs
// room for T / 64 * 8 + 12 bytes. Empties the MMX state.
extern const PackBits packBits_sse;

}  // namespace qumo::encoder
