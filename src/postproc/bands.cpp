#include "postproc/bands.h"

#include <algorithm>
#include <exception>

#include "framework/injected_failure.h"

namespace qumo::postproc {
namespace {

// A band that has caught up with the row above spins for about the time of a macroblock, then gives its processor away
// for a while, to the thread that it waits for if they share one. Only then does it sleep, until the row above is
// kWaitAhead macroblocks further than it needs: waking a thread costs as much as filtering a row.
constexpr int kSpins = 64;
constexpr int kYields = 200;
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
    // Bands without a row change nothing.
    pass.bandCount = std::clamp(std::min(pass.bandCount, pass.rowCount), 1, kMaxBands);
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
    for (int row = 0; row < pass.rowCount; ++row) {
        if (pass.isCallersBand(row % pass.bandCount)) runRow(pass, row);
    }
    if (pass.threadBands > 0) {
        std::unique_lock lock(mutex_);
        bandsDone_.wait(lock, [this] { return unfinishedBands_ == 0; });
    }
}

void BandWorkers::runRow(const Pass& pass, int row) {
    Progress& band = progress_[row % pass.bandCount];
    const int width = pass.columnCount;
    int known = 0;
    for (int column = 0; column < width; ++column) {
        if (row > 0) waitForRowAbove(pass, row, std::min(column + 2, width), known);
        pass.filter(pass.filterFunction, column, row);
        // Ordered with the sleeper's store of `awaited` and its load of `done`: one of the two sees the other.
        const int count = row * width + column + 1;
        band.done.store(count, std::memory_order_seq_cst);
        const int awaited = band.awaited.load(std::memory_order_seq_cst);
        if (awaited != 0 && count >= awaited) band.done.notify_all();
    }
    if (pass.reach == Reach::OwnRow) {
        pass.finish(pass.finishFunction, row, row + 1);
        return;
    }
    if (row > 0) pass.finish(pass.finishFunction, row - 1, row);
    if (row == pass.rowCount - 1) pass.finish(pass.finishFunction, row, row + 1);
}

void BandWorkers::waitForRowAbove(const Pass& pass, int row, int needed, int& known) {
    const int rowStart = (row - 1) * pass.columnCount;
    if (known >= rowStart + needed) return;
    Progress& above = progress_[(row - 1) % pass.bandCount];
    for (int spin = 0; spin < kSpins; ++spin) {
        known = above.done.load(std::memory_order_acquire);
        if (known >= rowStart + needed) return;
        __builtin_ia32_pause();
    }
    for (int yield = 0; yield < kYields; ++yield) {
        std::this_thread::yield();
        known = above.done.load(std::memory_order_acquire);
        if (known >= rowStart + needed) return;
    }
    const int wanted = rowStart + std::min(needed + kWaitAhead, pass.columnCount);
    above.awaited.store(wanted, std::memory_order_seq_cst);
    known = above.done.load(std::memory_order_seq_cst);
    while (known < wanted) {
        above.done.wait(known, std::memory_order_acquire);
        known = above.done.load(std::memory_order_acquire);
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
        for (int row = band; row < pass.rowCount; row += pass.bandCount) runRow(pass, row);
        lock.lock();
        if (--unfinishedBands_ == 0) bandsDone_.notify_all();
    }
}

}  // namespace qumo::postproc
