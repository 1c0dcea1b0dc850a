// The decoders' allocator, and the two owning types on top of it. Nothing here throws.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace qumo {

inline constexpr size_t kBlockAlignment = 64;

// An uncleared block aligned to kBlockAlignment. Null for a negative or overflowing size, or when the heap refuses.
[[nodiscard]] void* M_Alloc(int32_t size);
void M_Free(void* block);

// Blocks taken and not yet freed, in the whole process, and the bytes that they hold.
int liveBlockCount();
int64_t liveByteCount();

struct OwnedDeleter {
    template <class T>
    void operator()(T* object) const {
        object->~T();
        M_Free(object);
    }
};

template <class T>
using Owned = std::unique_ptr<T, OwnedDeleter>;

// One object in a block of its own, zeroed where it has no initialisers. Null when memory runs out.
template <class T, class... Args>
[[nodiscard]] Owned<T> makeOwned(Args&&... args) {
    static_assert(alignof(T) <= kBlockAlignment);
    void* block = M_Alloc(sizeof(T));
    return Owned<T>(block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr);
}

// An array of plain values in a block of its own.
template <class T>
class Buffer {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= kBlockAlignment);

public:
    Buffer() = default;
    Buffer(Buffer&& other) noexcept { swap(other); }
    Buffer& operator=(Buffer&& other) noexcept {
        swap(other);
        other.release();
        return *this;
    }
    ~Buffer() { release(); }

    // Replaces the contents by `count` elements of zero bytes. A failure leaves the buffer empty.
    [[nodiscard]] bool allocate(size_t count) {
        release();
        if (count > INT32_MAX / sizeof(T)) return false;
        void* block = M_Alloc(static_cast<int32_t>(count * sizeof(T)));
        if (block == nullptr) return false;
        data_ = static_cast<T*>(std::memset(block, 0, count * sizeof(T)));
        size_ = count;
        return true;
    }

    // Makes room for `count` elements. Growing loses the contents.
    [[nodiscard]] bool reserve(size_t count) { return (data_ != nullptr && count <= size_) || allocate(count); }

    void release() {
        if (data_ != nullptr) M_Free(data_);
        data_ = nullptr;
        size_ = 0;
    }

    void swap(Buffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    T& operator[](size_t index) {
        assert(index < size_);
        return data_[index];
    }
    const T& operator[](size_t index) const {
        assert(index < size_);
        return data_[index];
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace qumo
