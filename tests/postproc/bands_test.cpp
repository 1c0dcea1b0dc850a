#include "postproc/bands.h"

#include <gmock/gmock.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <vector>

namespace qumo::postproc {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

struct Visits {
    std::vector<int> rows;
    std::set<std::thread::id> threads;
};

Visits runBands(BandWorkers& workers, int rowCount, int bandCount) {
    Visits visits;
    std::mutex mutex;
    workers.run(rowCount, bandCount, [&](int fromRow, int toRow) {
        const std::lock_guard lock(mutex);
        for (int row = fromRow; row < toRow; ++row) visits.rows.push_back(row);
        visits.threads.insert(std::this_thread::get_id());
    });
    return visits;
}

TEST(Bands, SeamsFollowTheBandsInOrder) {
    const struct {
        int rowCount, bandCount;
        std::vector<int> inBands, atSeams;
    } cases[] = {
        {5, 1, {1, 2, 3, 4}, {0, 1}},
        {4, 4, {}, {0, 1, 1, 2, 2, 3, 3}},
        {1, 3, {}, {0, 0, 0}},
        {10, 3, {1, 2, 4, 5, 7, 8, 9}, {0, 1, 3, 4, 6, 7}},
        {9, 4, {1, 3, 5, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {7, 2, {1, 2, 4, 5, 6}, {0, 1, 3, 4}},
    };
    BandWorkers workers;
    for (const auto& [rowCount, bandCount, inBands, atSeams] : cases) {
        const std::vector<int> rows = runBands(workers, rowCount, bandCount).rows;
        ASSERT_EQ(rows.size(), inBands.size() + atSeams.size()) << rowCount << " rows";
        const auto seams = rows.end() - atSeams.size();
        EXPECT_THAT(std::vector(rows.begin(), seams), UnorderedElementsAreArray(inBands));
        EXPECT_THAT(std::vector(seams, rows.end()), ElementsAreArray(atSeams));
    }
}

// Filtering a row mixes the row above with it, as deblocking does, or mixes it with the rows around it, as deringing
// does. Rows are finished as they stand when finishRows sees them.
struct Mixer {
    bool upwards;
    std::vector<uint64_t> rows;
    std::vector<uint64_t> finished;
    std::vector<int> finishCounts;

    Mixer(bool reachUp, int rowCount) : upwards(reachUp), rows(rowCount), finished(rowCount), finishCounts(rowCount) {
        for (int row = 0; row < rowCount; ++row) rows[row] = 1000 + row;
    }
    void filter(int fromRow, int toRow) {
        const int last = static_cast<int>(rows.size()) - 1;
        for (int row = fromRow; row < toRow; ++row) {
            if (upwards) {
                rows[row] = rows[row] * 5 + 1;
                if (row > 0) rows[row - 1] = rows[row - 1] * 37 + rows[row] * 3;
            } else {
                rows[row] = rows[row] * 31 + rows[std::max(row - 1, 0)] * 7 + rows[std::min(row + 1, last)];
            }
        }
    }
    // Ranges may come side by side; each touches its own entries.
    void finish(int fromRow, int toRow) {
        for (int row = fromRow; row < toRow; ++row) {
            finished[row] = rows[row];
            ++finishCounts[row];
        }
    }
};

TEST(Bands, NoThreadChangesTheResult) {
    BandWorkers workers;
    for (int trial = 0; trial < 2 * 40 * kMaxWorkerThreads; ++trial) {
        const bool upwards = trial % 2 == 0;
        const int rowCount = trial / 2 / kMaxWorkerThreads + 1;
        const int bandCount = trial / 2 % kMaxWorkerThreads + 1;
        {
            Mixer expected(upwards, rowCount);
            const auto firstRow = [&](int band) { return band * rowCount / bandCount; };
            for (int band = 0; band < bandCount; ++band) expected.filter(firstRow(band) + 1, firstRow(band + 1));
            for (int band = 0; band < bandCount; ++band) {
                expected.filter(firstRow(band), std::min(firstRow(band) + 2, rowCount));
            }

            Mixer actual(upwards, rowCount);
            workers.run(
                rowCount, bandCount, [&](int fromRow, int toRow) { actual.filter(fromRow, toRow); },
                [&](int fromRow, int toRow) { actual.finish(fromRow, toRow); });
            ASSERT_EQ(actual.rows, expected.rows) << "trial " << trial;
            ASSERT_EQ(actual.finished, expected.rows) << "trial " << trial;
            ASSERT_EQ(actual.finishCounts, std::vector(rowCount, 1));
        }
    }
}

TEST(Bands, RunSideBySide) {
    std::mutex mutex;
    std::condition_variable arrived;
    int running = 0;
    BandWorkers workers;
    workers.run(16, 4, [&](int /*fromRow*/, int /*toRow*/) {
        std::unique_lock lock(mutex);
        ++running;
        arrived.notify_all();
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return running >= 4; }));
    });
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
    BandWorkers workers;
    {
        const ThreadsCannotStart refusal;
        ASSERT_ANY_THROW(std::thread([] {}).join());
        const Visits visits = runBands(workers, 10, 3);
        EXPECT_THAT(visits.rows, ElementsAre(1, 2, 4, 5, 7, 8, 9, 0, 1, 3, 4, 6, 7));
        EXPECT_THAT(visits.threads, ElementsAre(std::this_thread::get_id()));
    }
    EXPECT_EQ(runBands(workers, 10, 3).rows.size(), 13U);
}

}  // namespace
}  // namespace qumo::postproc
