// Holds kernels against values worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "encoder_kernels/tables.h"
#include "kernels/catalogue.h"

namespace qumo::test {

using Values = std::vector<int64_t>;

// After `run` come pairs: a KERNEL, and what `run` must make of it. A kernel that cannot run here is passed over.
template <class Run, class Function, class Expected, class... More>
void expectResults(Run run, Kernel<Function> kernel, const Expected& expected, const More&... more) {
    if (kernelRunsOn(kernel.name, getCpuFlags())) {
        const Expected actual = run(kernel.function);
        if (getCpuFlags() & CPU_MMX) emptyMmxState();
        EXPECT_EQ(actual, expected) << kernel.name;
    }
    if constexpr (sizeof...(more) > 0) expectResults(run, more...);
}

// `start`, then `rest` up to the length of six blocks.
template <class Value = int16_t>
std::vector<Value> arrayOf(const Values& start, int rest = 0) {
    std::vector<Value> values(start.begin(), start.end());
    values.resize(384, static_cast<Value>(rest));
    return values;
}

}  // namespace qumo::test
