#include "platform/affinity.h"

#include <sched.h>

namespace qumo::platform {

int countProcessors() {
    constexpr pid_t kThisThread = 0;
    cpu_set_t original;
    if (sched_getaffinity(kThisThread, sizeof original, &original) != 0) return 0;

    int accepted = 0;
    for (int processor = 0, ahead = CPU_COUNT(&original); ahead > 0; ++processor) {
        cpu_set_t single;
        CPU_ZERO(&single);
        CPU_SET(processor, &single);
        if (sched_setaffinity(kThisThread, sizeof single, &single) == 0) ++accepted;
        if (CPU_ISSET(processor, &original)) --ahead;
    }
    sched_setaffinity(kThisThread, sizeof original, &original);
    return accepted;
}

}  // namespace qumo::platform
