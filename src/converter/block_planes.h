// A value for each 8x8 block of a picture, with the neighbours that prediction looks at.
#pragma once

#include <array>

#include "converter/macroblock_record.h"
#include "framework/grid.h"

namespace qumo::converter {

template <class T>
struct BlockSite {
    T& own;
    const T& left;
    const T& aboveLeft;
    const T& above;
};

template <class T>
class BlockPlanes {
public:
    // Every value, also those outside the picture, starts as zero bytes.
    [[nodiscard]] bool allocate(int mbColumns, int mbRows) {
        return luma_.allocate(2 * mbColumns, 2 * mbRows) && chroma_[0].allocate(mbColumns, mbRows) &&
               chroma_[1].allocate(mbColumns, mbRows);
    }

    void fill(const T& value) {
        luma_.fill(value);
        for (Grid<T>& grid : chroma_) grid.fill(value);
    }

    BlockSite<T> site(int mbX, int mbY, int block) {
        const bool isLuma = block < kLumaBlocks;
        Grid<T>& grid = isLuma ? luma_ : chroma_[block - kLumaBlocks];
        const int x = isLuma ? 2 * mbX + block % 2 : mbX;
        const int y = isLuma ? 2 * mbY + block / 2 : mbY;
        return {grid(x, y), grid(x - 1, y), grid(x - 1, y - 1), grid(x, y - 1)};
    }

private:
    Grid<T> luma_;
    std::array<Grid<T>, kChromaBlocks> chroma_;
};

}  // namespace qumo::converter
