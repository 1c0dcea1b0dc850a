// Filtering a picture in bands of macroblock rows, side by side on worker threads.
#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/cpu.h"

namespace qumo::postproc {

// Threads start when a pass first needs them, sleep between passes and end with the object. Thread i always takes band
// i + 1, so that the rows it filtered in one pass are still in its cache in the next; the calling thread takes the
// first band, and the bands of threads that could not be started.
class BandWorkers {
public:
    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    ~BandWorkers();

    // Calls filterRows(fromRow, toRow) for each band without its first row, which keeps the bands out of each other's
    // reach. Then the first two rows of each band, the seam, are filtered again, from the top. The result depends on
    // `bandCount`, 1 to kMaxWorkerThreads, but never on the threads.
    //
    // filterRows may change the row above its rows, as deblocking does, or read the rows on either side, as deringing
    // does, but not both. Then, once every band has four rows or more, a seam is out of reach of every other seam and
    // of every band but its own and the one above, and is filtered by the thread of its band as soon as the band above
    // is done.
    //
    // Once rows are final, finishRows(fromRow, toRow) receives them, from whichever thread filtered them last: each row
    // once, in ranges that may be finished side by side.
    template <class FilterRows, class FinishRows>
    void run(int rowCount, int bandCount, const FilterRows& filterRows, const FinishRows& finishRows) {
        runPass({forward<FilterRows>, &filterRows, forward<FinishRows>, &finishRows, rowCount, bandCount});
    }
    template <class FilterRows>
    void run(int rowCount, int bandCount, const FilterRows& filterRows) {
        run(rowCount, bandCount, filterRows, [](int /*fromRow*/, int /*toRow*/) {});
    }

private:
    using RowsCall = void(const void* rows, int fromRow, int toRow);
    template <class Rows>
    static void forward(const void* rows, int fromRow, int toRow) {
        (*static_cast<const Rows*>(rows))(fromRow, toRow);
    }

    struct Pass {
        RowsCall* call = nullptr;
        const void* filter = nullptr;
        RowsCall* callFinish = nullptr;
        const void* finish = nullptr;
        int rowCount = 0;
        int bandCount = 0;
        bool seamsInBands = false;

        int firstRow(int band) const { return band * rowCount / bandCount; }
        void filterBand(int band) const;
        void filterSeam(int band) const;
        // The rows that no seam can change once the band and its seam are filtered.
        void finishBand(int band) const;
    };

    void runPass(Pass pass);
    void startThreads(int count);
    void serve(int band, unsigned seenPass);
    // Filters the band, and its seam when that is done in the bands.
    void runBand(const Pass& pass, int band);
    void waitForBand(int band);

    std::array<std::thread, kMaxWorkerThreads - 1> threads_;
    int threadCount_ = 0;

    std::mutex mutex_;  // guards everything below
    std::condition_variable passPosted_;
    std::condition_variable bandDone_;
    Pass pass_;
    unsigned passNumber_ = 0;
    std::array<bool, kMaxWorkerThreads> bandFiltered_{};
    int unfinishedBands_ = 0;  // of the threads
    bool stopping_ = false;
};

}  // namespace qumo::postproc
