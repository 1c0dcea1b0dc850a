#include "postproc/bands.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/injected_failure.h"

namespace qumo::postproc {
namespace {

// A band that has caught up with the row above spins only where that row is a macroblock short of what it needs, for
// about the time of a macroblock. Otherwise it sleeps at once, until the row above is kWaitAhead macroblocks further
// than it needs, so that it does not soon wait again: waking a thread costs as much as filtering a row, and a
// processor that spins, or yields to no one, takes that time from the rest of the program.
constexpr int kSpins = 64;
constexpr int kWaitAhead = 8;

}  // namespace

BandWorkers::~BandWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    passPosted_.notify_all();
    for (int i = 0; i < threadCount_; ++i) threads_[i].join();
}

void BandWorkers::runPass(Pass pass) {
    if (pass.rowCount <= 0 || pass.columnCount <= 0) return;
    pass.placeRows = pass.rowCount + (pass.second != nullptr ? kLagRows : 0);
    pass.placeColumns = pass.columnCount + (pass.second != nullptr ? kLagColumns : 0);
    // Bands without a row change nothing.
    pass.bandCount = std::clamp(std::min(pass.bandCount, pass.placeRows), 1, kMaxBands);
    pass.blockCount = blockCount(pass);
    startThreads(pass.bandCount - 1);
    pass.threadBands = std::min(threadCount_, pass.bandCount - 1);
    for (Progress& band : progress_) {
        band.done.store(0, std::memory_order_relaxed);
        band.awaited.store(0, std::memory_order_relaxed);
    }

    if (pass.threadBands > 0) {
        {
            const std::lock_guard lock(mutex_);
            pass_ = pass;
            ++passNumber_;
            unfinishedBands_ = pass.threadBands;
        }
        passPosted_.notify_all();
    }
    for (int block = 0; block < pass.blockCount; ++block) {
        if (pass.isCallersBand(block % pass.bandCount)) runBlock(pass, block);
    }
    if (pass.threadBands > 0) {
        std::unique_lock lock(mutex_);
        bandsDone_.wait(lock, [this] { return unfinishedBands_ == 0; });
    }
}

// The bands start one after the other, each about its block's height in columns after the band above. So the blocks
// are as high as lets every band start within the first half of the first row, as a band that starts late leaves the
// others waiting at the end; and each band has the same number of them where the picture has the rows.
int BandWorkers::blockCount(const Pass& pass) {
    const int highest = std::max(1, pass.placeColumns / (2 * kRowLag * pass.bandCount));
    const int perBand = (pass.placeRows + pass.bandCount * highest - 1) / (pass.bandCount * highest);
    return std::min(pass.bandCount * perBand, pass.placeRows);
}

// At step s, row j of the block filters the kRunColumns columns from s kRunColumns - kRowLag j: the row above has
// filtered kRowLag columns further, up to the column after its own, as the order of the macroblocks requires. Only
// the first row waits for another band. With two filters, a step takes first on all its rows and then second, which is
// the order of the places for all that either touches, as second reaches no row that first reaches in the rows below;
// so each kernel runs several times in a row.
void BandWorkers::runBlock(const Pass& pass, int block) {
    const int width = pass.placeColumns;
    const int firstRow = pass.firstRowOf(block);
    const int rows = pass.firstRowOf(block + 1) - firstRow;
    const int lastRow = firstRow + rows - 1;
    Progress& band = progress_[block % pass.bandCount];
    int known = 0;
    const auto runOf = [&](int step, int row) {
        const int from = step * kRunColumns - kRowLag * (row - firstRow);
        return std::pair{std::max(from, 0), std::min(from + kRunColumns, width)};
    };
    const int steps = (width + kRowLag * (rows - 1) + kRunColumns - 1) / kRunColumns;
    for (int step = 0; step < steps; ++step) {
        // The rows that have columns at this step: those whose run begins before the last column and ends after the
        // first.
        const int beyond = step * kRunColumns - width;  // of the first row's run, past the last column
        const int fromRow = firstRow + (beyond >= 0 ? beyond / kRowLag + 1 : 0);
        const int toRow = firstRow + std::min(rows, (step * kRunColumns + kRunColumns - 1) / kRowLag + 1);
        for (int row = fromRow; row < toRow; ++row) {
            const auto [from, to] = runOf(step, row);
            for (int column = from; column < to; ++column) {
                // Up to the column after its own, in the row above.
                if (row == firstRow && row > 0) waitForRowAbove(pass, row, std::min(column + 2, width), known);
                filterFirstAt(pass, column, row);
            }
        }
        for (int row = fromRow; row < toRow; ++row) {
            const auto [from, to] = runOf(step, row);
            for (int column = from; column < to; ++column) filterSecondAt(pass, column, row);
        }
        if (toRow - 1 == lastRow) publish(band, lastRow * width + runOf(step, lastRow).second);
    }
}

// One band alone waits on this one: the band below it (band 0 waits on the last), one block at a time. So `awaited`
// holds one request, which its waiter clears; a second waiter could have its request overwritten or cleared, and sleep
// with nobody to wake it.
void BandWorkers::publish(Progress& band, int count) {
    // Ordered with the sleeper's store of `awaited` and its load of `done`: one of the two sees the other. Taking the
    // sleeper's lock before the notification closes the window between its last look and its sleep.
    band.done.store(count, std::memory_order_seq_cst);
    const int awaited = band.awaited.load(std::memory_order_seq_cst);
    if (awaited != 0 && count >= awaited) {
        { const std::lock_guard sleeper(band.sleeping); }
        band.advanced.notify_all();
    }
}

void BandWorkers::filterFirstAt(const Pass& pass, int column, int row) {
    const bool endsRow = column == pass.placeColumns - 1;
    if (pass.second == nullptr) {
        pass.filter(pass.filterFunction, column, row);
        if (!endsRow) return;
        if (pass.reach == Reach::OwnRow) {
            pass.finish(pass.finishFunction, row, row + 1);
            return;
        }
        if (row > 0) pass.finish(pass.finishFunction, row - 1, row);
        if (row == pass.rowCount - 1) pass.finish(pass.finishFunction, row, row + 1);
        return;
    }
    if (row < pass.rowCount && column < pass.columnCount) pass.filter(pass.filterFunction, column, row);
}

void BandWorkers::filterSecondAt(const Pass& pass, int column, int row) {
    if (pass.second == nullptr) return;
    const int secondRow = row - kLagRows;
    const int secondColumn = column - kLagColumns;
    if (secondRow < 0 || secondColumn < 0) return;
    pass.second(pass.secondFunction, secondColumn, secondRow);
    if (column == pass.placeColumns - 1) pass.finish(pass.finishFunction, secondRow, secondRow + 1);
}

void BandWorkers::waitForRowAbove(const Pass& pass, int row, int needed, int& known) {
    const int rowStart = (row - 1) * pass.placeColumns;
    if (known >= rowStart + needed) return;
    Progress& above = progress_[pass.bandOf(row - 1)];
    known = above.done.load(std::memory_order_acquire);
    if (known >= rowStart + needed) return;
    if (known == rowStart + needed - 1) {
        for (int spin = 0; spin < kSpins; ++spin) {
            __builtin_ia32_pause();
            known = above.done.load(std::memory_order_acquire);
            if (known >= rowStart + needed) return;
        }
    }
    const int wanted = rowStart + std::min(needed + kWaitAhead, pass.placeColumns);
    above.awaited.store(wanted, std::memory_order_seq_cst);
    known = above.done.load(std::memory_order_seq_cst);
    if (known < wanted) {
        std::unique_lock lock(above.sleeping);
        above.advanced.wait(lock, [&] {
            known = above.done.load(std::memory_order_acquire);
            return known >= wanted;
        });
    }
    above.awaited.store(0, std::memory_order_relaxed);
}

void BandWorkers::startThreads(int count) {
    // The standard library has no other way to say that a thread cannot start. The next pass tries again.
    try {
        for (; threadCount_ < count; ++threadCount_) {
            if (isRequestRefused(Resource::ThreadStart)) return;
            threads_[threadCount_] =
                std::thread([this, band = threadCount_ + 1, seen = passNumber_] { serve(band, seen); });
        }
    } catch (const std::exception&) {
        return;
    }
}

void BandWorkers::serve(int band, unsigned seenPass) {
    std::unique_lock lock(mutex_);
    for (;;) {
        passPosted_.wait(lock, [&] { return stopping_ || passNumber_ != seenPass; });
        if (stopping_) return;
        seenPass = passNumber_;
        if (band > pass_.threadBands) continue;
        const Pass pass = pass_;
        lock.unlock();
        for (int block = band; block < pass.blockCount; block += pass.bandCount) runBlock(pass, block);
        lock.lock();
        if (--unfinishedBands_ == 0) bandsDone_.notify_all();
    }
}

}  // namespace qumo::postproc
