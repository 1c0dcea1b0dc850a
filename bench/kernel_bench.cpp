// Times every kernel of the catalogue that this processor can run. The figures include one indirect call.

#include <benchmark/benchmark.h>

#include <set>

#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

// The kernel is set up before the loop starts the clock, so only the calls and the loop's own
// upkeep are timed.
void timeKernel(benchmark::State& state, const CatalogueEntry* kernel) {
    constexpr int kCallsBetweenClockReadings = 64;
    Trial trial(0);
    const KernelCall call = kernel->setUp(trial);
    // Each pass counts as 64 iterations, so the inner loop must make exactly that many calls for
    // the time per call to hold.
    while (state.KeepRunningBatch(kCallsBetweenClockReadings)) {
        for (int i = 0; i < kCallsBetweenClockReadings; ++i) benchmark::DoNotOptimize(call());
        // MMX code leaves the x87 registers unusable for floating point until they are emptied.
        if (getCpuFlags() & CPU_MMX) emptyMmxState();
    }
}

void registerKernels() {
    std::set<std::string> registered;
    for (const CatalogueEntry& kernel : kernelCatalogue()) {
        // A name is claimed only once its kernel can run here; later duplicates are passed over.
        if (!kernel.runsOn(getCpuFlags()) || !registered.insert(kernel.name).second) continue;
        benchmark::RegisterBenchmark(kernel.name.c_str(), timeKernel, &kernel)->MinTime(0.02);
    }
}

}  // namespace
}  // namespace qumo::test

int main(int argc, char** argv) {
    qumo::test::registerKernels();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
