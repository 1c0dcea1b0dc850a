#include "postproc/bands.h"

#include <algorithm>
#include <exception>

#include "framework/injected_failure.h"

namespace qumo::postproc {

BandWorkers::~BandWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    bandsWaiting_.notify_all();
    for (int i = 0; i < threadCount_; ++i) threads_[i].join();
}

void BandWorkers::runPass(const Pass& pass) {
    // Bands of a single row are all seam.
    const int bandsWithWork = std::min(pass.bandCount, pass.rowCount - pass.bandCount);
    startThreads(bandsWithWork - 1);

    std::unique_lock lock(mutex_);
    pass_ = pass;
    nextBand_ = 0;
    unfinishedBands_ = pass.bandCount;
    bandsWaiting_.notify_all();
    takeBands(lock);
    bandsDone_.wait(lock, [this] { return unfinishedBands_ == 0; });
    lock.unlock();

    for (int band = 0; band < pass.bandCount; ++band) {
        const int seam = pass.firstRow(band);
        pass.call(pass.filter, seam, std::min(seam + 2, pass.rowCount));
    }
}

void BandWorkers::startThreads(int count) {
    // The standard library has no other way to say that a thread cannot start. The next pass tries again.
    try {
        for (; threadCount_ < count; ++threadCount_) {
            if (isRequestRefused(Resource::ThreadStart)) return;
            threads_[threadCount_] = std::thread([this] { serve(); });
        }
    } catch (const std::exception&) {
        return;
    }
}

void BandWorkers::serve() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        takeBands(lock);
        bandsWaiting_.wait(lock, [this] { return stopping_ || nextBand_ < pass_.bandCount; });
    }
}

void BandWorkers::takeBands(std::unique_lock<std::mutex>& lock) {
    while (nextBand_ < pass_.bandCount) {
        const Pass pass = pass_;
        const int band = nextBand_++;
        lock.unlock();
        pass.call(pass.filter, pass.firstRow(band) + 1, pass.firstRow(band + 1));
        lock.lock();
        if (--unfinishedBands_ == 0) bandsDone_.notify_one();
    }
}

}  // namespace qumo::postproc
