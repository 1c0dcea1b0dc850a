// The main function of every test program. `--level=portable`, `mmx` or `sse` runs it with that level's kernels.

#include <gtest/gtest.h>

#include <cstdio>

#include "support/cpu_level.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (!qumo::test::applyLevelOption(argv[i])) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
