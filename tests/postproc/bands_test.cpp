#include "postproc/bands.h"

#include <gmock/gmock.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>
#include <utility>
#include <vector>

#include "support/macroblock_mixer.h"

namespace qumo::postproc {
namespace {

using testing::ElementsAreArray;

using Mixer = test::MacroblockMixer;

// Runs `pass` on a thread of its own and fails where it has not ended within ten seconds, as where a band sleeps until
// the row above is done and nobody wakes it. The threads of that pass cannot be let go, and they use the test's
// objects: so the test program ends there, having said why, in place of waiting until ctest gives up on it.
template <class Pass>
void expectEndsSoon(const Pass& pass) {
    std::promise<void> ended;
    std::future<void> end = ended.get_future();
    std::thread thread([&] {
        pass();
        ended.set_value();
    });
    if (end.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        thread.join();
        return;
    }
    ADD_FAILURE() << "the pass has not ended after 10 s: a band waits for a row that nobody says is done";
    std::fflush(stdout);
    std::_Exit(1);
}

TEST(Bands, EveryBandCountGivesTheResultOfRasterOrder) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {2, 1}, {3, 3}, {4, 2}, {15, 20}, {17, 5}, {36, 80}};
    BandWorkers workers;
    // One filter of each reach, and deblocking and deringing in one pass.
    enum class Pass { RowAbove, OwnRow, Both };
    for (const Pass kind : {Pass::RowAbove, Pass::OwnRow, Pass::Both}) {
        const Reach reach = kind == Pass::OwnRow ? Reach::OwnRow : Reach::RowAbove;
        for (const auto& [rows, columns] : sizes) {
            Mixer expected(reach, rows, columns);
            kind == Pass::Both ? expected.filterBothInRasterOrder() : expected.filterInRasterOrder();
            for (const int bandCount : {1, 2, 3, 4, 5, 16}) {
                SCOPED_TRACE(testing::Message() << rows << "x" << columns << ", " << bandCount << " bands, "
                                                << (kind == Pass::Both         ? "both filters"
                                                    : reach == Reach::RowAbove ? "reach above"
                                                                               : "reach own row"));
                Mixer actual(reach, rows, columns);
                std::mutex mutex;
                std::vector<int> finishedRows;
                const auto finish = [&](int fromRow, int toRow) {
                    actual.finish(fromRow, toRow);
                    const std::lock_guard lock(mutex);
                    for (int row = fromRow; row < toRow; ++row) finishedRows.push_back(row);
                };
                expectEndsSoon([&] {
                    if (kind == Pass::Both) {
                        workers.runTwo(
                            rows, columns, bandCount, [&](int x, int y) { actual.filter(Reach::RowAbove, x, y); },
                            [&](int x, int y) { actual.filter(Reach::OwnRow, x, y); }, finish);
                    } else {
                        workers.run(
                            rows, columns, bandCount, reach, [&](int x, int y) { actual.filter(x, y); }, finish);
                    }
                });
                ASSERT_EQ(actual.cells(), expected.cells());
                ASSERT_EQ(actual.finished(), expected.cells());
                std::ranges::sort(finishedRows);
                std::vector<int> eachRowOnce(rows);
                for (int row = 0; row < rows; ++row) eachRowOnce[row] = row;
                ASSERT_EQ(finishedRows, eachRowOnce);
            }
        }
    }
}

// Row y may be filtered while the row above is two columns or more ahead of it. Here each row is a band.
TEST(Bands, RunSideBySide) {
    constexpr int kBands = 4;
    constexpr int kColumns = 64;
    std::mutex mutex;
    std::condition_variable arrived;
    int running = 0;
    BandWorkers workers;
    expectEndsSoon([&] {
        workers.run(kBands, kColumns, kBands, Reach::OwnRow, [&](int x, int y) {
            if (x != kColumns - 1 - 14 * y) return;
            std::unique_lock lock(mutex);
            ++running;
            arrived.notify_all();
            EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5), [&] { return running >= kBands; }));
        });
    });
    EXPECT_EQ(running, kBands);
}

// While it lives, a new thread asks for a stack that no process can have.
class ThreadsCannotStart {
public:
    ThreadsCannotStart() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, SIZE_MAX / 64 * 63);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~ThreadsCannotStart() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }

private:
    pthread_attr_t saved_;
};

TEST(Bands, TheCallerTakesOverWhenNoThreadStarts) {
    constexpr int kRows = 10;
    constexpr int kColumns = 3;
    BandWorkers workers;
    const auto visit = [&] {
        std::vector<int> order;
        std::set<std::thread::id> threads;
        std::mutex mutex;
        workers.run(kRows, kColumns, 3, Reach::RowAbove, [&](int x, int y) {
            const std::lock_guard lock(mutex);
            order.push_back(y * kColumns + x);
            threads.insert(std::this_thread::get_id());
        });
        return std::pair(order, threads);
    };
    {
        const ThreadsCannotStart refusal;
        ASSERT_ANY_THROW(std::thread([] {}).join());
        const auto [order, threads] = visit();
        std::vector<int> raster(kRows * kColumns);
        for (int i = 0; i < kRows * kColumns; ++i) raster[i] = i;
        EXPECT_THAT(order, ElementsAreArray(raster));
        EXPECT_THAT(threads, testing::ElementsAre(std::this_thread::get_id()));
    }
    // With its threads again. Outside the refusal, as the bound on the pass needs a thread of its own.
    expectEndsSoon([&] { EXPECT_EQ(visit().first.size(), size_t{kRows * kColumns}); });
}

}  // namespace
}  // namespace qumo::postproc
