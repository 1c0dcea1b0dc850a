/*
 * Gathers codes in a 64-bit accumulator and writes a big-endian word whenever 32 bits are
 * complete. The remainder passes to the next call through the pending count and bits.
 */
#include "encoder_kernels/bit_packer.h"

namespace qumo::encoder {
namespace {

constexpr uint32_t kWordBits = 32;

uint8_t* storeBigEndian(uint8_t* output, uint32_t word) {
    for (int shift = kWordBits - 8; shift >= 0; shift -= 8) *output++ = static_cast<uint8_t>(word >> shift);
    return output;
}

void packBits(const PackBitsRecord* begin, const PackBitsRecord* end, uint8_t* output, uint8_t** position,
              uint8_t* bitOffset, uint32_t* pendingCount, uint32_t* pendingBits) {
    uint32_t count = *pendingCount;
    uint64_t bits = *pendingBits;  // those above `count` have been written
    for (const PackBitsRecord* record = begin; record != end; ++record) {
        bits = bits << record->count | (record->value & BitMaskTable.of[record->count]);
        count += record->count;
        // At most 31 bits wait and a code adds at most 32, so one word per record is enough: 30
        // waiting and 5 new make 35, of which 32 go out and 3 stay.
        if (count >= kWordBits) {
            count -= kWordBits;
            output = storeBigEndian(output, static_cast<uint32_t>(bits >> count));
        }
    }
    storeBigEndian(output, 0);
    *position = output;
    *bitOffset = 0;
    *pendingCount = count;
    *pendingBits = static_cast<uint32_t>(bits) & BitMaskTable.of[count];
}

}  // namespace

const PackBits packBits_generic = packBits;

}  // namespace qumo::encoder
