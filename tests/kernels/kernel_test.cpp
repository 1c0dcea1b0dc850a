#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "kernels/catalogue.h"

namespace qumo::test {
namespace {

constexpr int kTrials = 400;  // where a family's fixed inputs take kFixedTrials; more where they take more

// The count of fixed trials that a family needs, read from a trial that is set up but not run: the fixed trials of
// a family that counts through more combinations than kFixedTrials reach would otherwise end before the last ones.
int fixedTrialsOf(const KernelSetUp& setUp) {
    Trial probe(1, INT_MAX);
    setUp(probe);
    return std::max(Trial::kFixedTrials, probe.fixedCases());
}

int64_t run(const KernelSetUp& setUp, Trial& trial) {
    const int64_t result = setUp(trial)();
    if (getCpuFlags() & CPU_MMX) emptyMmxState();
    return result;
}

void holdAgainstReference(const CatalogueEntry& kernel) {
    SCOPED_TRACE(kernel.name);
    const int fixedTrials = fixedTrialsOf(kernel.setUp);
    const int trials = kTrials - Trial::kFixedTrials + fixedTrials;
    for (int number = 0; number < trials; ++number) {
        Trial actual(number, fixedTrials);
        Trial expected(number, fixedTrials);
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
