// A picture of one number for each macroblock, for checking the order in which postprocessing's bands filter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "postproc/bands.h"

namespace qumo::test {

// Filtering a macroblock mixes its number with its neighbours' as far as each kind of filter reaches: deblocking
// changes the macroblock above and the one to the left as well, deringing reads all eight around it. So a macroblock
// taken too early or too late, or twice, leaves a different number somewhere.
class MacroblockMixer {
public:
    MacroblockMixer(postproc::Reach reach, int rows, int columns)
        : reach_(reach),
          rows_(rows),
          columns_(columns),
          cells_(static_cast<size_t>(rows * columns)),
          finished_(cells_.size()) {
        for (size_t i = 0; i < cells_.size(); ++i) cells_[i] = 1000 + i;
    }

    void filter(int x, int y) { filter(reach_, x, y); }

    void filter(postproc::Reach reach, int x, int y) {
        uint64_t& own = cell(x, y);
        if (reach == postproc::Reach::RowAbove) {
            own = own * 5 + 1;
            if (y > 0) cell(x, y - 1) = cell(x, y - 1) * 37 + own * 3;
            if (x > 0) cell(x - 1, y) = cell(x - 1, y) * 11 + own;
            return;
        }
        uint64_t around = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) around = around * 7 + cell(x + dx, y + dy);
        }
        own = own * 31 + around;
    }

    void filterInRasterOrder() { filterInRasterOrder(reach_); }

    void filterInRasterOrder(postproc::Reach reach) {
        for (int y = 0; y < rows_; ++y) {
            for (int x = 0; x < columns_; ++x) filter(reach, x, y);
        }
    }

    // As BandWorkers::runTwo does, the mixing of deblocking on every macroblock and then that of deringing.
    void filterBothInRasterOrder() {
        filterInRasterOrder(postproc::Reach::RowAbove);
        filterInRasterOrder(postproc::Reach::OwnRow);
    }

    // Keeps the rows as they are now. Ranges may come side by side; each touches its own entries.
    void finish(int fromRow, int toRow) {
        std::copy(cells_.begin() + fromRow * columns_, cells_.begin() + toRow * columns_,
                  finished_.begin() + fromRow * columns_);
    }

    const std::vector<uint64_t>& cells() const { return cells_; }
    const std::vector<uint64_t>& finished() const { return finished_; }

private:
    // Beyond the picture, the nearest macroblock inside it.
    uint64_t& cell(int x, int y) {
        return cells_[static_cast<size_t>(std::clamp(y, 0, rows_ - 1) * columns_ + std::clamp(x, 0, columns_ - 1))];
    }

    postproc::Reach reach_;
    int rows_;
    int columns_;
    std::vector<uint64_t> cells_;
    std::vector<uint64_t> finished_;
};

}  // namespace qumo::test
