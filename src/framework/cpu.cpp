/*
 * Detects the processor's features and keeps them, with a worker thread count, in one shared
 * object that the getters and setters reach through processor(). The first such call runs the
 * detection, and later calls only read or change the two atomics. The detection itself takes the
 * CPUID query as a parameter and touches no shared state, so it can also be run on made-up
 * answers.
 */
#include "framework/cpu.h"

#include <cpuid.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/affinity.h"

namespace qumo {
namespace {

constexpr uint32_t kVendorLeaf = 0;
constexpr uint32_t kFeatureLeaf = 1;
constexpr uint32_t kExtendedRangeLeaf = 0x80000000;
constexpr uint32_t kExtendedFeatureLeaf = 0x80000001;
constexpr int kUncountedWorkerThreads = 2;

// Answers zeros on a processor that has no CPUID instruction.
CpuidLeaf cpuid(uint32_t leaf) {
    CpuidLeaf result{};
    // Leaves the zeros in place when the leaf is above the highest one supported.
    __get_cpuid(leaf, &result.eax, &result.ebx, &result.ecx, &result.edx);
    return result;
}

bool isAmd(const CpuidLeaf& vendor) {
    return vendor.ebx == signature_AMD_ebx && vendor.edx == signature_AMD_edx && vendor.ecx == signature_AMD_ecx;
}

int clampThreadCount(int count) { return std::clamp(count, 1, kMaxWorkerThreads); }

struct Processor {
    explicit Processor(const CpuFeatures& features)
        : flags(features.flags),
          workerThreadCount(features.hasExtendedLeaf ? clampThreadCount(platform::countProcessors())
                                                     : kUncountedWorkerThreads) {}

    std::atomic<CpuFlags> flags;
    std::atomic<int> workerThreadCount;
};

Processor& processor() {
    // Initialization of a local static is thread-safe, so threads that race here share one
    // detection.
    static Processor detected(detectCpuFeatures(cpuid));
    return detected;
}

}  // namespace

CpuFeatures detectCpuFeatures(CpuidFunction cpuid) {
    CpuFlags flags = CPU_OPT;
    const CpuidLeaf vendor = cpuid(kVendorLeaf);
    // Leaf 0 reports the highest basic leaf in eax.
    if (vendor.eax < kFeatureLeaf) return {flags, false};

    const CpuidLeaf features = cpuid(kFeatureLeaf);
    if (!(features.edx & bit_MMX)) return {flags, false};
    flags |= CPU_MMX;
    if (features.edx & bit_SSE) flags |= CPU_SSE;
    if (features.edx & bit_SSE2) flags |= CPU_SSE2;
    if (features.ecx & bit_SSE3) flags |= CPU_SSE3;
    // Here eax is the highest extended leaf. Stopping early keeps the flags found so far, but the
    // thread count then becomes kUncountedWorkerThreads.
    if (cpuid(kExtendedRangeLeaf).eax < kExtendedFeatureLeaf) return {flags, false};

    const CpuidLeaf extended = cpuid(kExtendedFeatureLeaf);
    if (extended.edx & bit_3DNOW) flags |= CPU_3DNOW;
    if ((extended.edx & bit_MMXEXT) && isAmd(vendor)) flags |= CPU_MMXEXT;
    return {flags, true};
}

CpuFlags getCpuFlags() { return processor().flags; }

// Flags can only be cleared, so a later call with a wider mask brings none back. A mask of 0
// leaves CPU_OPT.
void limitCpuFlags(CpuFlags mask) { processor().flags &= mask | CPU_OPT; }

const char* cpuFlagName(CpuFlags flags) {
    // Ordered by ascending bit, since the first match wins: CPU_SSE | CPU_OPT gives "SSE".
    static constexpr std::pair<CpuFlags, const char*> kNames[] = {
        {CPU_MMX, "MMX"},   {CPU_3DNOW, "3DNOW"}, {CPU_MMXEXT, "MMXEXT"}, {CPU_SSE, "SSE"},
        {CPU_SSE2, "SSE2"}, {CPU_SSE3, "SSE3"},   {CPU_OPT, "Opt"},
    };
    for (const auto& [flag, name] : kNames) {
        if (flags & flag) return name;
    }
    return flags == 0 ? "Generic" : nullptr;
}

int getThreadCount() { return processor().workerThreadCount; }

void setThreadCount(int count) { processor().workerThreadCount = clampThreadCount(count); }

}  // namespace qumo
