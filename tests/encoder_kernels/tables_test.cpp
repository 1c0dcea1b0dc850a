/*
 * Checks that the kernel tables hold the right function for each set of processor flags. Text
 * lists describe the slots in memory order; each word is resolved to a kernel name for the given
 * flags, looked up in the catalogue, and compared with the pointer at the same index of the table.
 * The lists must therefore change together with the table layouts. Tables built for growing sets
 * of flags are checked first, then the ones chosen for the processor at hand.
 */
#include "encoder_kernels/tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

using namespace encoder;

// The slots in their order, each with the levels that have a member for it. A dash is a null entry.
constexpr char kMetricSlots[] = R"(
    maskWeights8x8:mmx dotWords64:mmx ssdCoef16:mmx ssdCoef64:mmx:sse2 ssdCoef256:mmx energyCoef16:mmx
    energyCoef64:sse2 sad16x16:mmx:sse:sse2 sadBi16x16:sse2 meanAbsDev256:sse ssdPix8x8:mmx ssdWeighted8x8)";
// This list covers the whole table, so a slot added to the table needs its word at the same place
// here. A word without a level, such as ssdHpel16x8_r1, expects the portable kernel under all
// flags.
constexpr char kDspSlots[] = R"(
    sadAvg16xH_r0:sse:sse2 sadAvg4_16xH_r0:sse sadAvg16xH_r1:sse:sse2 sadAvg4_16xH_r1:sse sadAvg8xH_r0:sse
    sadAvg8xH_r1:sse sumAbsPair256:sse sumAbsPair384:sse meSad8x8:mmx:sse meSad16xH:mmx:sse:sse2
    meSad16x16:mmx:sse:sse2 sadHpel8x8_r1:sse2 sadHpel8x8_r0:sse2 sadHpel16x16_r1:sse:sse2:sse3
    sadHpel16x16_r0:sse:sse2:sse3 sadHpel16x8_r1:sse sadHpel16x8_r0:sse ssdHpel16x16_r1:sse2 ssdHpel16x16_r0:sse2
    ssdHpel16x8_r1 ssdHpel16x8_r0 ssdHpel8x8_r1 ssdHpel8x8_r0 meanDev16x16:mmx:sse ssdGrad16x16:sse2 ssdGrad8x8
    gradActivity:sse2 energyActivity8x8:sse2 hpelPlaneH16_r1:sse2 hpelPlaneH16_r0:sse2 hpelPlaneV16_r1:sse2
    hpelPlaneV16_r0:sse2 hpelPlaneHV16_r1:sse2 hpelPlaneHV16_r0:sse2 quantIntraH263:mmx:sse:sse2
    quantInterH263:mmx:sse:sse2 dequantIntraH263:mmx:sse2 dequantInterH263:mmx:sse2 quantInterH263Dist:sse:sse2
    countNonZero64:sse2 quantIntraMpeg:sse2 quantInterMpeg:sse2 dequantIntraMpeg:sse2 dequantInterMpeg:sse2
    avgCoefBlocks:sse diffHpel8x8_r1:sse diffHpel8x8_r0:sse diffHpel8x8b_r1:sse diffHpel8x8b_r0:sse diffHpel8x4_r1
    diffHpel8x4_r0 diffAvg4_8x8_r1 diffAvg4_8x8_r0 diffAvg8x8_r1:sse2 diffAvg8x8_r0:sse2 interlaceFilter16:mmx:sse
    subCoef4x4:mmx subCoef8x8:mmx:sse2 addClampCoef4x4:mmx addBlock8x8:mmx putBlock8x8:mmx getBlock8x8:mmx
    copyDiffSad8x8:mmx:sse predictDiff8xH_r0:sse predictDiff8xH_r1:sse predictDiff16x8_r0:sse predictDiff16x8_r1:sse
    gmcPredictWarped:mmx:sse gmcPredictTranslational:mmx:sse)";
// The sixteen entries form a 4x4 grid, width by height, in which 16, 8 and 4 have the indices 0, 1
// and 3. For example, 8x4 stands at 4 * 1 + 3 = 7. Index 2 has no size and stays null.
constexpr char kSadSet[] =
    "sad16x16:sse:sse2 sad16x8:sse2 - - sad8x16:sse sad8x8:sse - sad8x4:sse - - - - - sad4x8 - sad4x4";
constexpr char kBiSadSet[] =
    "sadBi16x16:sse2 sadBi16x8:sse2 - - sadBi8x16 sadBi8x8 - sadBi8x4 - - - - - sadBi4x8 - sadBi4x4";

// Looking kernels up in the catalogue also shows that the kernel test reaches every one.
AnyKernel expectedKernel(const std::string& slot, CpuFlags flags) {
    if (slot == "-") return nullptr;
    std::istringstream words(slot);
    std::string family;
    std::getline(words, family, ':');
    // The portable member is the starting choice. The meSad16x16 slot has no portable kernel of
    // its own name and shares that of sad16x16.
    std::string name = (family == "meSad16x16" ? "sad16x16" : family) + "_generic";
    // The last level that runs wins, so levels must be listed from lowest to highest. For
    // "sad16x16:mmx:sse:sse2" without SSE2, the name ends as sad16x16_sse.
    for (std::string level; std::getline(words, level, ':');) {
        if (kernelRunsOn("_" + level, flags)) name = family + "_" + level;
    }
    for (const CatalogueEntry& entry : kernelCatalogue()) {
        if (entry.name == name) return entry.address;
    }
    // The failure does not end the test, so the remaining slots are still compared.
    ADD_FAILURE() << name << " is not in the catalogue";
    return nullptr;
}

void expectSlots(const void* table, size_t size, const char* slots, CpuFlags flags) {
    // The table is read as a plain run of pointers. This needs every member in the range to be a
    // function pointer of that size, with nothing between them.
    std::vector<AnyKernel> kernels(size / sizeof(AnyKernel));
    std::memcpy(kernels.data(), table, size);
    std::istringstream list(slots);
    size_t index = 0;
    // A list longer than the table makes `at` throw rather than read past the end; the count after
    // the loop catches a shorter one.
    for (std::string slot; list >> slot; ++index) EXPECT_EQ(kernels.at(index), expectedKernel(slot, flags)) << slot;
    EXPECT_EQ(index, kernels.size());
}

void expectTables(const EncoderTables& tables, const DecoderDspTable& decoder, CpuFlags flags) {
    SCOPED_TRACE(flags);
    const EncoderMetricTable& metrics = tables.metrics;
    // Only the single kernels before the partition sets are covered here; the sets have their own
    // lists.
    expectSlots(&metrics, offsetof(EncoderMetricTable, partitionSads), kMetricSlots, flags);
    expectSlots(metrics.partitionSads, sizeof(PartitionSadSet), kSadSet, flags);
    expectSlots(metrics.partitionBiSads, sizeof(PartitionBiSadSet), kBiSadSet, flags);
    expectSlots(&tables.dsp, sizeof tables.dsp, kDspSlots, flags);
    expectSlots(&tables.packBitsEntry, sizeof(PackBits), "packBits:sse", flags);
    expectSlots(&decoder.fdct8x8, sizeof(AnyKernel), "fdct8x8:mmx:sse:sse2", flags);
}

TEST(EncoderTables, EachSlotHoldsTheHighestMemberThatTheProcessorRuns) {
    CpuFlags flags = 0;
    // Flags accumulate, so each pass keeps the earlier ones. The first pass has no instruction set
    // and expects portable kernels throughout.
    for (const CpuFlags more : {CPU_OPT, CPU_MMX, CPU_3DNOW | CPU_MMXEXT, CPU_SSE, CPU_SSE2, CPU_SSE3}) {
        flags |= more;
        expectTables(makeEncoderTables(flags), makeDecoderDspTable(flags), flags);
    }
    // The last check takes the tables from the program's own accessors, with the flags detected on
    // this processor.
    expectTables(encoderTables(), initDspTables(), getCpuFlags());
}

}  // namespace
}  // namespace qumo::test
