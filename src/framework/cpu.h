// What the processor can do, and how many worker threads it is worth.
#pragma once

#include <cstdint>

namespace qumo {

using CpuFlags = uint32_t;
inline constexpr CpuFlags CPU_MMX = 0x01;
inline constexpr CpuFlags CPU_3DNOW = 0x04;
inline constexpr CpuFlags CPU_MMXEXT = 0x08;  // reported by AMD processors only; CPU_SSE has these instructions too
inline constexpr CpuFlags CPU_SSE = 0x10;
inline constexpr CpuFlags CPU_SSE2 = 0x20;
inline constexpr CpuFlags CPU_SSE3 = 0x40;
inline constexpr CpuFlags CPU_OPT = 0x80;  // always set
inline constexpr CpuFlags kAllCpuFlags = ~CpuFlags{0};

inline constexpr int kMaxWorkerThreads = 4;

// Detected once, on first use from any thread.
CpuFlags getCpuFlags();

// Hides the flags outside `mask`, so that a whole test run can take the kernels of an older processor.
// It must come before the first kernel table is filled.
void limitCpuFlags(CpuFlags mask);

// The name of the lowest flag set; "Generic" for none, and null for bits without a name.
const char* cpuFlagName(CpuFlags flags);

// 1 to kMaxWorkerThreads: one for each processor that the process can be placed on.
int getThreadCount();
void setThreadCount(int count);

// Ends a section of MMX code. Only for a processor that has MMX.
void emptyMmxState();

struct CpuidLeaf {
    uint32_t eax, ebx, ecx, edx;
};
using CpuidFunction = CpuidLeaf (*)(uint32_t leaf);

struct CpuFeatures {
    CpuFlags flags;
    bool hasExtendedLeaf;  // only then are the processors counted
};

// Reads the features of the processor that `cpuid` stands for.
CpuFeatures detectCpuFeatures(CpuidFunction cpuid);

}  // namespace qumo
