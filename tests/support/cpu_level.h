// The command-line option that runs a whole program with the kernels of an older processor.
#pragma once

#include <string_view>
#include <utility>

#include "framework/cpu.h"

namespace qumo::test {

// False unless the argument is `--level=portable`, `--level=mmx` or `--level=sse`.
inline bool applyLevelOption(std::string_view argument) {
    constexpr std::pair<std::string_view, CpuFlags> kLevels[] = {
        {"--level=portable", 0}, {"--level=mmx", CPU_MMX}, {"--level=sse", CPU_MMX | CPU_SSE}};
    for (const auto& [option, flags] : kLevels) {
        if (argument != option) continue;
        limitCpuFlags(flags);
        return true;
    }
    return false;
}

}  // namespace qumo::test
