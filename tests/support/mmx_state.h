// Whether MMX code has left the floating-point registers taken. Only a 32-bit build is sure to use those registers.
#pragma once

#include <cfenv>

namespace qumo::test {

inline bool mmxStateInUse() {
    constexpr unsigned kAllEmpty = 0xFFFF;
    std::fenv_t environment;
    std::fegetenv(&environment);
    return environment.__tags != kAllEmpty;
}

}  // namespace qumo::test
