// The load of each processor, from the operating system's performance data.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/dshow/windows_types.h"

namespace qumo::filter {

// What one performance data block tells of the processor object.
struct ProcessorTimes {
    int instances = 0;               // the processors, and the total
    std::vector<uint64_t> idleTime;  // one per instance, when the processor-time counter is there
    bool hasCounter = false;
    int64_t systemTime = 0;  // 100-ns units
};

// Reads the processor object (title 238) and its processor-time counter (6) from a PERF_DATA_BLOCK. Every offset is
// checked against the block: nothing when the block or the object is malformed or absent. Throws std::bad_alloc when
// memory is short.
std::optional<ProcessorTimes> readProcessorTimes(std::span<const uint8_t> data);

// One per process; every method is safe to call from several streaming threads at once.
class CpuUsageMonitor {
public:
    CpuUsageMonitor();

    // Measures anew. False when memory ran short: nothing was measured, and what was measured before stands.
    bool refresh();
    int processorCount();
    // 0 to 100 for a known processor; 100 for any other index, or while the load cannot be measured.
    int processorUsage(int index);

    // The load that the level control takes, at most 100: on NT twice the mean over the processors and their total
    // (on one processor the sum of both), on 9x the one reading.
    int totalUsage();

private:
    bool refreshLocked();
    bool refreshNt();
    void refresh9x();

    std::mutex lock_;
    std::vector<uint8_t> buffer_;
    int processorCount_ = -1;
    std::vector<uint64_t> currentValues_, previousValues_;
    int64_t currentTime_ = 0, previousTime_ = 0;
    bool isNt_ = true;
    bool statOpen_ = false;
    uint32_t cpuUsage9x_ = 0;
    HKEY statKey_ = nullptr;
};

CpuUsageMonitor& processCpuUsageMonitor();

}  // namespace qumo::filter
