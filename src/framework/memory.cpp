/*
 * Hands out 64-byte aligned blocks cut from larger malloc allocations, with a header just below
 * each block from which M_Free finds where the allocation began. Atomic counters track live blocks
 * and bytes across threads; being relaxed, they order no other memory access.
 */
#include "framework/memory.h"

#include "framework/injected_failure.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(start, size) static_cast<void>(0)
#define ASAN_UNPOISON_MEMORY_REGION(start, size) static_cast<void>(0)
#endif

namespace qumo {
namespace {

// A heap allocation is head room, which ends in this header, then the block, then the guard bytes.
struct BlockHeader {
    int32_t size;
    uint8_t unused[2];
    uint8_t marker;
    uint8_t headRoom;
};
static_assert(sizeof(BlockHeader) == 8);

constexpr uint8_t kLiveMarker = 0x5C;
constexpr uint8_t kGuardBytes[] = {0x84, 0x82, 0x39, 0x32};
// Head room is at most 71 bytes, 64 plus 7 that were too few for the header, so at least 9 remain
// behind the block for the guard.
constexpr int32_t kOverhead = 80;
static_assert(kOverhead >= kBlockAlignment + sizeof(BlockHeader) + sizeof kGuardBytes);

std::atomic<int> liveBlocks;
std::atomic<int64_t> liveBytes;

size_t headRoomAt(const void* allocation) {
    // An address on a boundary gives 64, not 0. At 16 past one the room is 48; at 60 past, 4
    // cannot hold the header, so it becomes 68.
    const size_t room = kBlockAlignment - reinterpret_cast<uintptr_t>(allocation) % kBlockAlignment;
    return room < sizeof(BlockHeader) ? room + kBlockAlignment : room;
}

}  // namespace

void* M_Alloc(int32_t size) {
    const bool sizeFits = size >= 0 && size <= INT32_MAX - kOverhead;
    // A size that does not fit is refused before isRequestRefused runs, so it uses up no armed
    // failure.
    const bool refused = !sizeFits || isRequestRefused(Resource::Allocation);
    auto* allocation = static_cast<uint8_t*>(refused ? nullptr : std::malloc(size + kOverhead));
    if (allocation == nullptr) {
        std::printf("M_Alloc: error allocing %d\n", size);
        return nullptr;
    }

    const size_t headRoom = headRoomAt(allocation);
    uint8_t* block = allocation + headRoom;
    new (block - sizeof(BlockHeader)) BlockHeader{size, {}, kLiveMarker, static_cast<uint8_t>(headRoom)};
    std::memcpy(block + size, kGuardBytes, sizeof kGuardBytes);

    // Otherwise the slack on either side would hide small overruns from the address sanitizer.
    ASAN_POISON_MEMORY_REGION(allocation, headRoom);
    // Covers the guard bytes too, so they have to be written before this.
    ASAN_POISON_MEMORY_REGION(block + size, kOverhead - headRoom);
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    liveBytes.fetch_add(size, std::memory_order_relaxed);
    return block;
}

// The block must come from M_Alloc and not be null: its header is read without a test.
void M_Free(void* block) {
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    // M_Alloc poisoned the header along with the rest of the head room.
    ASAN_UNPOISON_MEMORY_REGION(header, sizeof *header);
    assert(header->marker == kLiveMarker);
    header->marker = 0;
    // The size has to be read before the free, which takes the header away too.
    liveBytes.fetch_sub(header->size, std::memory_order_relaxed);
    std::free(static_cast<uint8_t*>(block) - header->headRoom);
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

int liveBlockCount() { return liveBlocks.load(std::memory_order_relaxed); }

int64_t liveByteCount() { return liveBytes.load(std::memory_order_relaxed); }

}  // namespace qumo
