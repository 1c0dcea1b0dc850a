// Every form of the global operator new and delete, over malloc and free. The sanitizers intercept malloc and free,
// so their checks of bounds, leaks and races still hold here; only their own new-against-free matching is given up.

#include "failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace qumo::test {
namespace {

// Allocations up to and including the one to refuse; 0 means disarmed.
std::atomic<int> countdown{0};
std::atomic<std::thread::id> armedThread{};

// Armed with 3, the calls see 3, 2 and 1: the first two pass, and the third is refused and leaves
// 0, which disarms. Other threads return before the subtraction, so they never use up the count.
bool refused() {
    if (countdown.load(std::memory_order_relaxed) == 0 || std::this_thread::get_id() != armedThread.load()) {
        return false;
    }
    return countdown.fetch_sub(1) == 1;
}

void* allocate(std::size_t size) {
    if (refused()) return nullptr;
    // malloc may answer a size of 0 with null, which would look like a failure, so one byte is
    // requested instead.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (refused()) return nullptr;
    const auto align = static_cast<std::size_t>(alignment);
    void* block = nullptr;
    // posix_memalign accepts only multiples of the pointer size, so smaller alignments are raised
    // to it. Its blocks may go to free, which the aligned deletes rely on.
    return posix_memalign(&block, align < sizeof(void*) ? sizeof(void*) : align, size == 0 ? 1 : size) == 0 ? block
                                                                                                            : nullptr;
}

// Gives the throwing forms their bad_alloc; the nothrow forms skip this step and return the null
// itself.
void* orThrow(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void failNthNew(int nth) {
    armedThread.store(std::this_thread::get_id());
    // A negative count is stored as 0, since counting down from it would never meet the 1 that
    // refuses.
    countdown.store(nth < 0 ? 0 : nth);
}

// Also false after disarming, so a test must ask before it calls failNthNew(0).
bool isNewFailurePending() { return countdown.load() != 0; }

}  // namespace qumo::test

using qumo::test::allocate;
using qumo::test::allocateAligned;
using qumo::test::orThrow;

// Each form calls its allocator once, so one new expression counts as one allocation whichever
// form it uses.
void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return orThrow(allocateAligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return orThrow(allocateAligned(size, alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

// Size and alignment can be ignored, as free needs neither, and deleting null does nothing because
// free accepts it.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
