#include "filter/cpu_usage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "failing_new.h"
#include "platform/posix/runtime.h"
#include "support/temporary_path.h"

namespace qumo::filter {
namespace {

// The performance data of two processors, 40 % and 80 % busy over 1000 ticks each.
std::vector<uint8_t> performanceData() {
    const test::TemporaryPath statistics("stat-usage");
    std::ofstream(statistics.path()) << "cpu  1200 0 0 800 0 0 0 0 0 0\n"
                                        "cpu0 400 0 0 600 0 0 0 0 0 0\n"
                                        "cpu1 800 0 0 200 0 0 0 0 0 0\n";
    posix::setProcessorStatisticsFile(statistics.string());
    std::vector<uint8_t> data(1 << 16);
    DWORD size = static_cast<DWORD>(data.size()), type = 0;
    EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "238", nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    posix::setProcessorStatisticsFile("");
    data.resize(size);
    return data;
}

TEST(CpuUsage, ReadsTheIdleTimeOfEachProcessor) {
    const std::optional<ProcessorTimes> times = readProcessorTimes(performanceData());
    ASSERT_TRUE(times);
    ASSERT_EQ(times->instances, 3);  // and the total
    ASSERT_TRUE(times->hasCounter);
    ASSERT_EQ(times->idleTime.size(), 3u);
    EXPECT_EQ(times->idleTime[0] * 2, times->idleTime[1] * 6);  // 600 and 200 ticks
    EXPECT_GT(times->systemTime, 0);
}

TEST(CpuUsage, StaysInsideItsBuffer) {
    const std::vector<uint8_t> data = performanceData();
    for (size_t length = 0; length < data.size(); ++length) {
        // Each prefix in a buffer of its own, so that the address sanitizer sees a read past its end.
        const std::vector<uint8_t> prefix(data.begin(), data.begin() + length);
        const std::optional<ProcessorTimes> times = readProcessorTimes(prefix);
        if (times) {
            EXPECT_LE(times->idleTime.size(), 3u);
        }
    }
    std::vector<uint8_t> damaged = data;
    for (size_t at = 0; at + 4 <= damaged.size(); at += 4) {
        const uint8_t saved[4] = {damaged[at], damaged[at + 1], damaged[at + 2], damaged[at + 3]};
        std::fill(damaged.begin() + at, damaged.begin() + at + 4, 0xFF);
        readProcessorTimes(damaged);
        std::copy(saved, saved + 4, damaged.begin() + at);
    }
}

// /proc/stat after `ticks` ticks of each processor, busy for the given percentages.
void writeStatistics(const std::filesystem::path& path, int ticks, const std::vector<int>& busyPercent) {
    long busySum = 0, idleSum = 0;
    std::ostringstream processors;
    for (size_t i = 0; i < busyPercent.size(); ++i) {
        const long busy = long{ticks} * busyPercent[i] / 100, idle = ticks - busy;
        busySum += busy;
        idleSum += idle;
        processors << "cpu" << i << " " << busy << " 0 0 " << idle << " 0 0 0 0 0 0\n";
    }
    std::ofstream(path) << "cpu  " << busySum << " 0 0 " << idleSum << " 0 0 0 0 0 0\n" << processors.str();
}

// The level control's measure is twice the mean load, as on one processor with its total, capped at 100.
TEST(CpuUsage, MeasuresTwiceTheMeanLoadOfAnyNumberOfProcessors) {
    const test::TemporaryPath statistics("stat-mean");
    const struct {
        std::vector<int> loads;
        int measure;
    } cases[] = {{{30}, 60}, {{20, 40}, 60}, {{10, 10, 10, 50}, 40}, {std::vector<int>(16, 45), 90}, {{60}, 100}};
    for (const auto& [loads, measure] : cases) {
        SCOPED_TRACE(loads.size());
        posix::setProcessorStatisticsFile(statistics.string());
        writeStatistics(statistics.path(), 1000, loads);
        CpuUsageMonitor monitor;
        ASSERT_TRUE(monitor.refresh());
        writeStatistics(statistics.path(), 2000, loads);
        ASSERT_TRUE(monitor.refresh());
        EXPECT_EQ(monitor.processorCount(), static_cast<int>(loads.size()) + 1);
        EXPECT_EQ(monitor.totalUsage(), measure);
    }
    posix::setProcessorStatisticsFile("");
}

// A fresh monitor whose every allocation fails in turn: nothing throws, and the next measure is whole. (A failure
// inside the standard streams that read the statistics is not seen as one: the streams end the reading, and the
// monitor keeps the measures it had, as it does for any statistics it cannot read.)
TEST(CpuUsage, MeasuresOnAfterEachAllocationFails) {
    const test::TemporaryPath statistics("stat-failing");
    std::ofstream(statistics.path()) << "cpu  1200 0 0 800 0 0 0 0 0 0\n"
                                        "cpu0 400 0 0 600 0 0 0 0 0 0\n"
                                        "cpu1 800 0 0 200 0 0 0 0 0 0\n";
    posix::setProcessorStatisticsFile(statistics.string());
    CpuUsageMonitor clean;
    ASSERT_TRUE(clean.refresh());
    int nth = 1;
    for (; nth < 100; ++nth) {
        SCOPED_TRACE(nth);
        CpuUsageMonitor monitor;
        test::failNthNew(nth);
        EXPECT_NO_THROW(monitor.refresh());
        const bool failed = !test::isNewFailurePending();
        test::failNthNew(0);
        if (!failed) break;
        EXPECT_TRUE(monitor.refresh());
        EXPECT_EQ(monitor.processorCount(), clean.processorCount());
    }
    EXPECT_GT(nth, 1) << "the measure allocated nothing";
    EXPECT_LT(nth, 100);
    posix::setProcessorStatisticsFile("");
}

}  // namespace
}  // namespace qumo::filter
