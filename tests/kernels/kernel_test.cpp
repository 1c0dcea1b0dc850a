#include <gtest/gtest.h>

#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

constexpr int kTrials = 400;

int64_t run(const KernelSetUp& setUp, Trial& trial) {
    const int64_t result = setUp(trial)();
    if (getCpuFlags() & CPU_MMX) emptyMmxState();
    return result;
}

void holdAgainstReference(const CatalogueEntry& kernel) {
    SCOPED_TRACE(kernel.name);
    for (int number = 0; number < kTrials; ++number) {
        Trial actual(number);
        Trial expected(number);
        ASSERT_EQ(run(kernel.setUp, actual), run(kernel.setUpReference, expected)) << "trial " << number;
        ASSERT_EQ(actual.firstDifference(expected), "") << "trial " << number;
    }
}

TEST(Kernels, EveryMemberMatchesItsReference) {
    int checked = 0;
    for (const CatalogueEntry& kernel : kernelCatalogue()) {
        if (!kernel.setUpReference || !kernel.runsOn(getCpuFlags())) continue;
        holdAgainstReference(kernel);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace qumo::test
