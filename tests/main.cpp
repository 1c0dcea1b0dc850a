// The main function of every test program. `--level=portable`, `mmx` or `sse` runs it with that level's kernels.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "framework/cpu.h"

int main(int argc, char** argv) {
    using namespace qumo;
    const std::map<std::string, CpuFlags> levels = {
        {"--level=portable", 0}, {"--level=mmx", CPU_MMX}, {"--level=sse", CPU_MMX | CPU_SSE}};

    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const auto level = levels.find(argv[i]);
        if (level == levels.end()) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
        limitCpuFlags(level->second);
    }
    return RUN_ALL_TESTS();
}
