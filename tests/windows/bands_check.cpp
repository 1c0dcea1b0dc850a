// Filters small pictures in bands, many times over, as postprocessing does: each pass must give the result of raster
// order and end. A band that waits for the one above may sleep, and a wake-up lost there stops the picture for good, so
// a pass that takes longer than a few seconds ends the program. The threads are those of the system that it runs on,
// which is the point: the GoogleTest suite covers the same order on Linux.
//
//   bands-check [SECONDS]   runs passes for SECONDS (default 5), then says how many

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "postproc/bands.h"
#include "support/macroblock_mixer.h"

namespace qumo::postproc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLongestPass = std::chrono::seconds(10);

using Mixer = test::MacroblockMixer;

// One macroblock in kSlowEvery takes a while, as those with many coefficients do, so that the band below it waits: from
// no time to a millisecond in steps of kSlowStep, so that now and then the row above moves on just as the band goes to
// sleep. Which ones, and how long, is a hash of the place and the pass.
constexpr unsigned kSlowEvery = 17;
constexpr unsigned kSlowSteps = 41;
constexpr auto kSlowStep = std::chrono::microseconds(25);

void work(int x, int y, unsigned pass) {
    const unsigned mix = static_cast<unsigned>(x * 7 + y * 13) + pass * 5;
    if (mix % kSlowEvery != 0) return;
    const auto until = Clock::now() + mix * 37 % kSlowSteps * kSlowStep;
    while (Clock::now() < until) {
    }
}

std::atomic<unsigned> passesDone{0};
std::atomic<bool> finished{false};

// Ends the program when a pass stops.
void watch() {
    unsigned seen = passesDone.load();
    auto since = Clock::now();
    while (!finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const unsigned now = passesDone.load();
        if (now != seen) {
            seen = now;
            since = Clock::now();
        } else if (Clock::now() - since > kLongestPass) {
            std::fprintf(stderr, "bands-check: pass %u has not ended after %lld s\n", now,
                         static_cast<long long>(kLongestPass.count()));
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
}

int run(double seconds) {
    struct Size {
        int rows, columns;
    };
    const Size sizes[] = {{9, 9}, {2, 3}, {5, 17}, {12, 4}, {30, 45}};
    std::thread watcher(watch);
    BandWorkers workers;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    unsigned pass = 0;
    int status = 0;
    for (; Clock::now() < end && status == 0; ++pass) {
        const Size size = sizes[pass % std::size(sizes)];
        // One filter of either reach, or deblocking and deringing in one pass, as postprocessing does.
        const unsigned kind = pass / std::size(sizes) % 3;
        const Reach reach = kind == 1 ? Reach::OwnRow : Reach::RowAbove;
        const int bandCount = 2 + static_cast<int>(pass % 3);
        Mixer expected(reach, size.rows, size.columns);
        kind == 2 ? expected.filterBothInRasterOrder() : expected.filterInRasterOrder();
        Mixer actual(reach, size.rows, size.columns);
        const auto filter = [&](Reach filterReach) {
            return [&, filterReach](int x, int y) {
                work(x, y, pass);
                actual.filter(filterReach, x, y);
            };
        };
        if (kind == 2) {
            workers.runTwo(size.rows, size.columns, bandCount, filter(Reach::RowAbove), filter(Reach::OwnRow),
                           [](int /*fromRow*/, int /*toRow*/) {});
        } else {
            workers.run(size.rows, size.columns, bandCount, reach, filter(reach));
        }
        if (actual.cells() != expected.cells()) {
            std::fprintf(stderr, "bands-check: %dx%d in %d bands is not the picture of raster order\n", size.rows,
                         size.columns, bandCount);
            status = 1;
        }
        passesDone.store(pass + 1);
    }
    finished = true;
    watcher.join();
    if (status == 0) std::printf("%u passes in bands, each the picture of raster order\n", pass);
    return status;
}

}  // namespace
}  // namespace qumo::postproc

int main(int argc, char** argv) { return qumo::postproc::run(argc > 1 ? std::atof(argv[1]) : 5.0); }
