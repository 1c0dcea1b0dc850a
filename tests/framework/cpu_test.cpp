/*
 * Feeds scripted CPUID answers to detectCpuFeatures, then checks the flag names, the processor
 * count and the limits of the worker count. The detection takes its CPUID source as a parameter,
 * which lets the same code run on a table row or on the real processor. The scripted source reads
 * its row from a global that the test fills before calling.
 */
#include "framework/cpu.h"

#include <cpuid.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <cstring>

#include "platform/affinity.h"

namespace qumo::test {
namespace {

struct Processor {
    const char* vendor;
    uint32_t highestLeaf, featuresEdx, featuresEcx, highestExtendedLeaf, extendedEdx;
};
Processor scripted;

CpuidLeaf scriptedCpuid(uint32_t leaf) {
    uint32_t vendor[3];
    std::memcpy(vendor, scripted.vendor, sizeof vendor);
    switch (leaf) {
        // Leaf 0 spreads the vendor name over EBX, EDX and ECX in that order, while CpuidLeaf
        // lists ECX before EDX, so the last two words change places.
        case 0: return {scripted.highestLeaf, vendor[0], vendor[2], vendor[1]};
        case 1: return {0, 0, scripted.featuresEcx, scripted.featuresEdx};
        case 0x80000000: return {scripted.highestExtendedLeaf, 0, 0, 0};
        default: return {0, 0, 0, scripted.extendedEdx};
    }
}

TEST(Cpu, ReadsFlagsFromCpuid) {
    constexpr uint32_t kAll = ~0U, kMmx = 1 << 23, kSse = 1 << 25, kSse2 = 1 << 26;
    const struct {
        Processor processor;
        // Feature bits count only if the leaf that holds them is reported and MMX is present: the
        // second row has SSE and SSE2 without MMX and keeps just 0x80. Extended bit 22 adds 0x04
        // or 0x08 for the AMD vendor but nothing for the Intel one.
        CpuFlags flags;
        bool countsProcessors;
    } cases[] = {
        {{"GenuineIntel", 0, kAll, kAll, kAll, kAll}, 0x80, false},
        {{"GenuineIntel", 1, kSse | kSse2, kAll, kAll, kAll}, 0x80, false},
        {{"GenuineIntel", 1, kMmx | kSse | kSse2, 0, 0x80000000, kAll}, 0xB1, false},
        {{"GenuineIntel", 2, kAll, 1, 0x80000001, 1 << 22}, 0xF1, true},
        {{"AuthenticAMD", 1, kMmx, 0, 0x80000008, 1U << 31 | 1 << 22}, 0x8D, true},
    };
    for (const auto& c : cases) {
        scripted = c.processor;
        EXPECT_EQ(detectCpuFeatures(scriptedCpuid).flags, c.flags);
        EXPECT_EQ(detectCpuFeatures(scriptedCpuid).hasExtendedLeaf, c.countsProcessors);
    }
}

// An emulated run names in QUMO_EXPECT_CPU_FLAGS the flags of the processor that it stands for.
TEST(Cpu, ReadsTheFlagsOfTheProcessorItRunsOn) {
    const char* expected = std::getenv("QUMO_EXPECT_CPU_FLAGS");
    if (expected == nullptr) GTEST_SKIP() << "QUMO_EXPECT_CPU_FLAGS names no processor";
    const auto cpuid = [](uint32_t leaf) {
        // Zeroed first because __get_cpuid leaves its outputs alone when the processor lacks the
        // leaf.
        CpuidLeaf result{};
        __get_cpuid(leaf, &result.eax, &result.ebx, &result.ecx, &result.edx);
        return result;
    };
    EXPECT_EQ(detectCpuFeatures(cpuid).flags, std::strtoul(expected, nullptr, 0));
}

TEST(Cpu, NamesTheLowestFlag) {
    EXPECT_STREQ(cpuFlagName(0xF1), "MMX");
    EXPECT_STREQ(cpuFlagName(0x80), "Opt");
    EXPECT_STREQ(cpuFlagName(0), "Generic");
    EXPECT_EQ(cpuFlagName(0x02), nullptr);
}

TEST(Cpu, CountingProcessorsPutsTheAffinityBack) {
    cpu_set_t before, after;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_GE(platform::countProcessors(), CPU_COUNT(&before));
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

TEST(Cpu, KeepsTheWorkerCountInRange) {
    const int detected = getThreadCount();
    // The last pair puts the detected count back for later tests and shows that it lies within the
    // limits itself.
    for (const auto& [asked, given] : {std::pair{0, 1}, {3, 3}, {8, 4}, {detected, detected}}) {
        setThreadCount(asked);
        EXPECT_EQ(getThreadCount(), given);
    }
}

}  // namespace
}  // namespace qumo::test
