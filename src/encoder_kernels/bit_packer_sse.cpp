/*
 * Fills a 64-bit MMX register with codes and writes eight bytes each time it is full, splitting a
 * code that crosses the boundary. What is left at the end goes out too, so the reported position
 * can lie inside a byte.
 */
#include "encoder_kernels/bit_packer.h"
#include "encoder_kernels/vector_block.h"
#include "framework/simd/mmxext.h"

namespace qumo::encoder {
namespace {

constexpr int kAccumulatorBits = 64;

// A record makes at most four bytes of stream, and usually fewer: covers three quarters of the list's size.
void prefetchOutput(const uint8_t* output, size_t listBytes) {
    constexpr size_t kLine = 64;
    constexpr size_t kStep = 4 * kLine;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(output) + kLine - 1) & ~(kLine - 1);
    // Rounds down to steps of 256 bytes: 100 records take 500 bytes, three quarters are 375, and
    // so four lines are fetched.
    for (size_t offset = 0; offset < 3 * listBytes / 4 / kStep * kStep; offset += kLine) {
        _mm_prefetch(reinterpret_cast<const char*>(first + offset), _MM_HINT_NTA);
    }
}

void storeBigEndian(uint8_t* output, MmxExt bits) {
    // Reversing the four words and then swapping the bytes in each reverses all eight bytes.
    const MmxExt words = shuffle16<3, 2, 1, 0>(bits);
    (shiftLeft16(words, 8) | shiftRightU16(words, 8)).store(output);
}

MmxExt lowBits(uint32_t value, int count) {
    return MmxExt::fromInt(static_cast<int32_t>(value & PackBitsMaskTable.of[count]));
}

void packBits(const BitRecord* begin, const BitRecord* end, uint8_t* output, uint8_t** position, uint8_t* bitOffset,
              uint32_t* pendingCount, uint32_t* pendingBits) {
    prefetchOutput(output, (end - begin) * sizeof(BitRecord));
    MmxExt bits = MmxExt::zero();
    int count = 0;
    for (const BitRecord* record = begin; record != end; ++record) {
        const int length = record->count;
        const MmxExt code = lowBits(record->value, length);
        count += length;
        if (count < kAccumulatorBits) {
            bits = shiftLeft64(bits, length) | code;
            continue;
        }
        count -= kAccumulatorBits;
        // With 60 bits held and a code of 10, count is now 6: the held bits move up by 4, the
        // code's upper 4 fill the gap, and its low 6 start the next register.
        storeBigEndian(output, shiftLeft64(bits, length - count) | shiftRightU64(code, count));
        output += MmxExt::kBytes;
        bits = lowBits(record->value, count);
    }
    storeBigEndian(output, shiftLeft64(bits, kAccumulatorBits - count));
    storeInt(output + (count + 7) / 8, 0);
    *position = output + count / 8;
    *bitOffset = static_cast<uint8_t>(count % 8);
    *pendingCount = 0;
    *pendingBits = 0;
}

}  // namespace

const PackBits packBits_sse = thenEmms<packBits>;

}  // namespace qumo::encoder
