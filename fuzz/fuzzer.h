// What every fuzzer is made of.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "script.h"

namespace qumo::fuzz {

// Each fuzzer defines this.
void runInput(Input input);

// A broken promise is a finding, like a crash.
inline void require(bool promise, const char* text) {
    if (promise) return;
    std::fprintf(stderr, "broken promise: %s\n", text);
    std::abort();
}

}  // namespace qumo::fuzz
