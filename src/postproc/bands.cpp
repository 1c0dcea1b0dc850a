#include "postproc/bands.h"

#include <algorithm>
#include <exception>

namespace qumo::postproc {

BandWorkers::~BandWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    passPosted_.notify_all();
    for (int i = 0; i < threadCount_; ++i) threads_[i].join();
}

void BandWorkers::runPass(const Pass& pass) {
    // Bands of a single row are all seam.
    const int bandsWithWork = std::min(pass.bandCount, pass.rowCount - pass.bandCount);
    startThreads(bandsWithWork - 1);

    // Thread i always takes band i + 1, so that the rows it filtered in one pass are still in its cache in the next.
    const int threadBands = std::min(threadCount_, pass.bandCount - 1);
    if (threadBands > 0) {
        {
            const std::lock_guard lock(mutex_);
            pass_ = pass;
            ++passNumber_;
            unfinishedBands_ = threadBands;
        }
        passPosted_.notify_all();
    }
    runBand(pass, 0);
    for (int band = threadBands + 1; band < pass.bandCount; ++band) runBand(pass, band);
    if (threadBands > 0) {
        std::unique_lock lock(mutex_);
        bandsDone_.wait(lock, [this] { return unfinishedBands_ == 0; });
    }

    for (int band = 0; band < pass.bandCount; ++band) {
        const int seam = pass.firstRow(band);
        pass.call(pass.filter, seam, std::min(seam + 2, pass.rowCount));
    }
}

void BandWorkers::runBand(const Pass& pass, int band) {
    const int fromRow = pass.firstRow(band) + 1;
    const int toRow = pass.firstRow(band + 1);
    if (fromRow < toRow) pass.call(pass.filter, fromRow, toRow);
}

void BandWorkers::startThreads(int count) {
    // The standard library has no other way to say that a thread cannot start. The next pass tries again.
    try {
        for (; threadCount_ < count; ++threadCount_) {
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
        if (band >= pass_.bandCount) continue;
        const Pass pass = pass_;
        lock.unlock();
        runBand(pass, band);
        lock.lock();
        if (--unfinishedBands_ == 0) bandsDone_.notify_one();
    }
}

}  // namespace qumo::postproc
