#include "postproc/bands.h"

#include <algorithm>
#include <exception>

#include "framework/injected_failure.h"

namespace qumo::postproc {

void BandWorkers::Pass::filterBand(int band) const {
    const int fromRow = firstRow(band) + 1;
    const int toRow = firstRow(band + 1);
    if (fromRow < toRow) call(filter, fromRow, toRow);
}

void BandWorkers::Pass::filterSeam(int band) const {
    const int seam = firstRow(band);
    call(filter, seam, std::min(seam + 2, rowCount));
}

void BandWorkers::Pass::finishBand(int band) const {
    const int fromRow = band == 0 ? 0 : firstRow(band) - 1;
    const int toRow = band == bandCount - 1 ? rowCount : firstRow(band + 1) - 1;
    callFinish(finish, fromRow, toRow);
}

BandWorkers::~BandWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    passPosted_.notify_all();
    for (int i = 0; i < threadCount_; ++i) threads_[i].join();
}

void BandWorkers::runPass(Pass pass) {
    // Bands of a single row are all seam.
    const int bandsWithWork = std::min(pass.bandCount, pass.rowCount - pass.bandCount);
    startThreads(bandsWithWork - 1);

    const int threadBands = std::min(threadCount_, pass.bandCount - 1);
    pass.seamsInBands = threadBands > 0 && pass.rowCount >= 4 * pass.bandCount;
    if (threadBands > 0) {
        {
            const std::lock_guard lock(mutex_);
            pass_ = pass;
            ++passNumber_;
            bandFiltered_.fill(false);
            unfinishedBands_ = threadBands;
        }
        passPosted_.notify_all();
    }
    runBand(pass, 0);
    for (int band = threadBands + 1; band < pass.bandCount; ++band) runBand(pass, band);
    if (threadBands > 0) {
        std::unique_lock lock(mutex_);
        bandDone_.wait(lock, [this] { return unfinishedBands_ == 0; });
    }

    if (pass.seamsInBands) return;
    for (int band = 0; band < pass.bandCount; ++band) pass.filterSeam(band);
    pass.callFinish(pass.finish, 0, pass.rowCount);
}

void BandWorkers::runBand(const Pass& pass, int band) {
    pass.filterBand(band);
    if (!pass.seamsInBands) return;
    {
        const std::lock_guard lock(mutex_);
        bandFiltered_[band] = true;
    }
    bandDone_.notify_all();
    if (band > 0) waitForBand(band - 1);
    pass.filterSeam(band);
    pass.finishBand(band);
}

void BandWorkers::waitForBand(int band) {
    std::unique_lock lock(mutex_);
    bandDone_.wait(lock, [&] { return bandFiltered_[band]; });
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
        if (band >= pass_.bandCount) continue;
        const Pass pass = pass_;
        lock.unlock();
        runBand(pass, band);
        lock.lock();
        if (--unfinishedBands_ == 0) bandDone_.notify_all();
    }
}

}  // namespace qumo::postproc
