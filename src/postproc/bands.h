// Filtering a picture in bands of macroblock rows, side by side on worker threads.
#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/cpu.h"

namespace qumo::postproc {

// Threads start when a pass first needs them, sleep between passes and end with the object. The calling thread takes
// the first band, and the bands of threads that could not be started.
class BandWorkers {
public:
    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    ~BandWorkers();

    // Calls filterRows(fromRow, toRow) for each band without its first row, which keeps the bands out of each other's
    // reach. When all are done, the calling thread filters the first two rows of each band, from the top. The result
    // depends on `bandCount`, 1 to kMaxWorkerThreads, but never on the threads.
    template <class FilterRows>
    void run(int rowCount, int bandCount, const FilterRows& filterRows) {
        const auto call = [](const void* filter, int fromRow, int toRow) {
            (*static_cast<const FilterRows*>(filter))(fromRow, toRow);
        };
        runPass({call, &filterRows, rowCount, bandCount});
    }

private:
    struct Pass {
        void (*call)(const void* filter, int fromRow, int toRow) = nullptr;
        const void* filter = nullptr;
        int rowCount = 0;
        int bandCount = 0;

        int firstRow(int band) const { return band * rowCount / bandCount; }
    };

    void runPass(const Pass& pass);
    static void runBand(const Pass& pass, int band);
    void startThreads(int count);
    void serve(int band, unsigned seenPass);

    std::array<std::thread, kMaxWorkerThreads - 1> threads_;
    int threadCount_ = 0;

    std::mutex mutex_;  // guards everything below
    std::condition_variable passPosted_;
    std::condition_variable bandsDone_;
    Pass pass_;
    unsigned passNumber_ = 0;
    int unfinishedBands_ = 0;
    bool stopping_ = false;
};

}  // namespace qumo::postproc
