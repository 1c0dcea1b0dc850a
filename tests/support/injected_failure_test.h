// The fixture of tests that fail each request for a resource in turn.
#pragma once

#include <gtest/gtest.h>

#include "framework/cpu.h"
#include "framework/injected_failure.h"

namespace qumo::test {

// Disarms the failure after each test. The band count follows the processors; four bands whatever the machine, so
// that there are threads to fail.
class InjectedFailureTest : public ::testing::TestWithParam<Resource> {
protected:
    void SetUp() override { setThreadCount(kMaxWorkerThreads); }
    void TearDown() override {
        failNthRequest(GetParam(), 0);
        setThreadCount(threadCount_);
    }

    const int threadCount_ = getThreadCount();
};

}  // namespace qumo::test
