// The performance data of HKEY_PERFORMANCE_DATA, made from the kernel's processor statistics: one processor object
// (title index 238) with one instance per processor and a "_Total" instance, each with its idle time in 100 ns units
// as the processor-time counter (title index 6, an inverse timer). The block's time is the processors' mean elapsed
// time by the same statistics, so that a load computed from two blocks is the kernel's own.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/win_types.h"

namespace qumo::posix {

inline constexpr DWORD kProcessorObjectIndex = 238;
inline constexpr DWORD kProcessorTimeCounterIndex = 6;

// The block for a query of `counters` ("Global", or indices separated by spaces); the processor object is in it when
// asked for and when the statistics name at least one processor.
std::vector<BYTE> performanceData(const std::wstring& counters);

}  // namespace qumo::posix
