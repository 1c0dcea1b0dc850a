/*
 * Times frames with the processor's counter and writes them to a log file that must already exist.
 * The file and the frame number are shared by all streams under one lock, and logging does nothing
 * while the file is closed.
 */
#include "filter/cycle_log.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <cstdio>
#include <mutex>

namespace qumo::filter {
namespace {

std::mutex logLock;
std::FILE* cycleLogFile = nullptr;
int32_t cycleLogFrame = 0;

// CPUID is used only for its serialising effect; its results are dropped.
void serialise() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(0, a, b, c, d);
}

}  // namespace

void openCycleLog(const char* path) {
    const std::lock_guard lock(logLock);
    if (cycleLogFile != nullptr) return;
    // Opening for reading tests for the file, because mode "w" would create it.
    std::FILE* existing = std::fopen(path, "r");
    if (existing == nullptr) return;
    std::fclose(existing);
    cycleLogFile = std::fopen(path, "w");
}

void closeCycleLog() {
    const std::lock_guard lock(logLock);
    if (cycleLogFile != nullptr) std::fclose(cycleLogFile);
    cycleLogFile = nullptr;
}

bool cycleLogOpen() {
    const std::lock_guard lock(logLock);
    return cycleLogFile != nullptr;
}

void restartCycleLogFrames() {
    const std::lock_guard lock(logLock);
    cycleLogFrame = 0;
}

void logFrameCycles(int64_t cycles) {
    const std::lock_guard lock(logLock);
    if (cycleLogFile == nullptr) return;
    // Logged in thousands, rounded down: 2,345,678 cycles appear as 2345.
    std::fprintf(cycleLogFile, "Frame %d, Cycles %8.0f\n", cycleLogFrame, static_cast<double>(cycles / 1000));
    ++cycleLogFrame;
}

uint64_t readCycleCounter() {
    // Keeps earlier instructions from running past the reading; the second call holds back later
    // ones.
    serialise();
    const uint64_t count = __rdtsc();
    serialise();
    return count;
}

}  // namespace qumo::filter
