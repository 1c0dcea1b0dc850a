// A value for each macroblock or block of a picture.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "framework/memory.h"

namespace qumo {

// A margin of cells on every side lets `grid(x - 1, y)` be read at the picture's edge without a test.
template <class T, int Margin = 1>
class Grid {
public:
    // Every cell, the margin's too, starts as zero bytes.
    [[nodiscard]] bool allocate(int width, int height) {
        assert(width >= 0 && height >= 0);
        const bool done = cells_.allocate(static_cast<size_t>(width + 2 * Margin) * (height + 2 * Margin));
        width_ = done ? width : 0;
        height_ = done ? height : 0;
        return done;
    }

    // Sets the margin too.
    void fill(const T& value) { std::fill(cells_.begin(), cells_.end(), value); }

    T& operator()(int x, int y) { return cells_.data()[indexOf(x, y)]; }
    const T& operator()(int x, int y) const { return cells_.data()[indexOf(x, y)]; }

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ + 2 * Margin; }  // in cells
    bool empty() const { return cells_.empty(); }

private:
    ptrdiff_t indexOf(int x, int y) const {
        assert(x >= -Margin && x < width_ + Margin && y >= -Margin && y < height_ + Margin);
        return (y + Margin) * stride() + x + Margin;
    }

    Buffer<T> cells_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace qumo
