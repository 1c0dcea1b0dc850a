// The cycle log: one line of processor cycles for each decoded frame, written only when its file existed at load.
#pragma once

#include <cstdint>

namespace qumo::filter {

inline constexpr char kCycleLogPath[] = "c:\\qumoqdec_speed.txt";

// Empties the file and keeps it open when it exists; creates nothing.
void openCycleLog(const char* path = kCycleLogPath);
void closeCycleLog();
bool cycleLogOpen();

// Frame numbers restart at 0 with each stream. The lines of two streams at once interleave whole.
void restartCycleLogFrames();
void logFrameCycles(int64_t cycles);

// The processor's time-stamp counter, between two serialising instructions.
uint64_t readCycleCounter();

}  // namespace qumo::filter
