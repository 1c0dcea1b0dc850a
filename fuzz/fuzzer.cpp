// The functions that libFuzzer calls. `--level=portable`, `mmx` or `sse` runs a fuzzer with that level's kernels.
#include "fuzzer.h"

#include "framework/memory.h"
#include "support/cpu_level.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (const char* argument : std::span(*argv, *argc)) qumo::test::applyLevelOption(argument);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qumo::fuzz::runInput({data, size});
    qumo::fuzz::require(qumo::liveBlockCount() == 0, "all memory is returned");
    return 0;
}
