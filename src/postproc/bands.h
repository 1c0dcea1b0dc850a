// Filtering a picture in bands of macroblock rows, side by side on worker threads.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qumo::postproc {

// More bands than worker threads serve tests: the picture is the same for every count.
inline constexpr int kMaxBands = 16;

// Whether filtering a macroblock changes samples of the macroblock above it, as deblocking does, or only its own, as
// deringing does, which reads those around it.
enum class Reach { OwnRow, RowAbove };

// Threads start when a pass first needs them, sleep between passes and end with the object. Thread i always takes band
// i + 1, so that the rows it filtered in one pass are still in its cache in the next; the calling thread takes the
// first band, and the bands of threads that could not be started.
class BandWorkers {
public:
    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    ~BandWorkers();

    // Calls filter(mbX, mbY) once for every macroblock. The rows are cut into blocks of a few rows, dealt out to the
    // bands (1 to kMaxBands) in turn, so that most rows have the row above in the cache of their own thread. A band
    // takes its blocks in order, and the rows of a block side by side, each a column behind the row above it, and
    // kRunColumns macroblocks at a time, so that each cache line of a row serves all the macroblocks that it holds
    // before the other rows take their turn; a macroblock waits until the row above is done up to the column after its
    // own. So every macroblock comes after its neighbours above and to the left, and before those below and to the
    // right, as in raster order. When filtering a macroblock reaches no further than its eight neighbours, and touches
    // no sample that the filtering of a macroblock two rows or columns away touches, the result is that of raster
    // order, whatever `bandCount`.
    //
    // Once a row is final, finishRows(fromRow, toRow) receives it, from the thread that made it so: each row once, in
    // ranges that may be finished side by side with each other and with the filtering of the rows below.
    template <class Filter, class FinishRows>
    void run(int rowCount, int columnCount, int bandCount, Reach reach, const Filter& filter,
             const FinishRows& finishRows) {
        runPass({forward<Filter>, &filter, forward<FinishRows>, &finishRows, rowCount, columnCount, bandCount, reach});
    }
    template <class Filter>
    void run(int rowCount, int columnCount, int bandCount, Reach reach, const Filter& filter) {
        run(rowCount, columnCount, bandCount, reach, filter, [](int /*fromRow*/, int /*toRow*/) {});
    }

    static constexpr int kRowLag = 1;
    static constexpr int kRunColumns = 4;  // a luma row of 64 bytes, a cache line

    // Two filters in one pass, so that the bands wait for each other once for both. The places run kLagRows rows and
    // kLagColumns columns beyond the picture, in the order above: at each, first(mbX, mbY) on its macroblock, and
    // then second(mbX, mbY) on the macroblock kLagRows rows up and kLagColumns columns to the left. When first reaches
    // as Reach::RowAbove says, and second reads no further than its eight neighbours and changes only its own
    // macroblock, the result is that of first on every macroblock in raster order and then second on every macroblock
    // in raster order. For second on (x, y) reads its neighbours once first is done with them and with those to their
    // right and below them, the last of which are (x + 2, y + 1) and (x + 1, y + 2); and of its neighbours, those
    // before it in raster order have second at earlier places, those after it at later ones. A row reaches finishRows
    // once second has filtered it.
    static constexpr int kLagRows = 2;
    static constexpr int kLagColumns = 1;
    template <class First, class Second, class FinishRows>
    void runTwo(int rowCount, int columnCount, int bandCount, const First& first, const Second& second,
                const FinishRows& finishRows) {
        Pass pass{forward<First>, &first, forward<FinishRows>, &finishRows, rowCount, columnCount, bandCount};
        pass.second = forward<Second>;
        pass.secondFunction = &second;
        runPass(pass);
    }

private:
    using Call = void(const void* function, int first, int second);
    template <class Function>
    static void forward(const void* function, int first, int second) {
        (*static_cast<const Function*>(function))(first, second);
    }

    struct Pass {
        Call* filter = nullptr;
        const void* filterFunction = nullptr;
        Call* finish = nullptr;
        const void* finishFunction = nullptr;
        int rowCount = 0;
        int columnCount = 0;
        int bandCount = 0;
        Reach reach = Reach::OwnRow;
        Call* second = nullptr;  // or one filter alone
        const void* secondFunction = nullptr;
        int blockCount = 1;   // at least bandCount, and at most placeRows
        int threadBands = 0;  // bands 1 to threadBands have threads of their own
        // The places that the bands go through: the macroblocks, and with a second filter, the places where only
        // the second filter is left to do.
        int placeRows = 0;
        int placeColumns = 0;

        // The blocks share the rows out evenly: their heights differ by a row at most.
        int firstRowOf(int block) const { return placeRows * block / blockCount; }
        int blockOf(int row) const { return ((row + 1) * blockCount - 1) / placeRows; }
        int bandOf(int row) const { return blockOf(row) % bandCount; }
        bool isCallersBand(int band) const { return band == 0 || band > threadBands; }
    };

    // How many macroblocks a band has filtered, counted in raster order from the first of the picture, and the count
    // that the band below sleeps until, or 0. Each on a cache line of its own, as each is written by its own thread.
    // The band below sleeps on `advanced`, never in std::atomic::wait: where the system has no futex, a standard
    // library may let a notification go by between the waiter's last look and its sleep, and the picture stops.
    struct alignas(64) Progress {
        std::atomic<int> done{0};
        std::atomic<int> awaited{0};
        std::mutex sleeping;
        std::condition_variable advanced;
    };

    void runPass(Pass pass);
    void startThreads(int count);
    void serve(int band, unsigned seenPass);
    static int blockCount(const Pass& pass);
    void runBlock(const Pass& pass, int block);
    // Says that the band has filtered `count` macroblocks, and wakes the band below where it sleeps until then.
    static void publish(Progress& band, int count);
    // The filtering at a place, first and then second, each with the finishing of the row that it makes final.
    static void filterFirstAt(const Pass& pass, int column, int row);
    static void filterSecondAt(const Pass& pass, int column, int row);
    // Returns once the macroblocks of the row above are filtered up to column `needed` - 1.
    void waitForRowAbove(const Pass& pass, int row, int needed, int& known);

    std::array<std::thread, kMaxBands - 1> threads_;
    int threadCount_ = 0;
    std::array<Progress, kMaxBands> progress_;

    std::mutex mutex_;  // guards everything below
    std::condition_variable passPosted_;
    std::condition_variable bandsDone_;
    Pass pass_;
    unsigned passNumber_ = 0;
    int unfinishedBands_ = 0;  // of the threads
    bool stopping_ = false;
};

}  // namespace qumo::postproc
