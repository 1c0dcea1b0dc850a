/*
 * Counts processors by trying to pin the process to one at a time, then puts its original affinity
 * back.
 */
#include "platform/affinity.h"

#include <windows.h>

namespace qumo::platform {

int countProcessors() {
    const HANDLE process = GetCurrentProcess();
    DWORD_PTR original = 0, system = 0;
    if (!GetProcessAffinityMask(process, &original, &system)) return 0;

    int accepted = 0;
    // Shifting out the top bit gives 0, which ends the loop.
    for (DWORD_PTR single = 1; single != 0 && single <= original; single <<= 1) {
        if (SetProcessAffinityMask(process, single)) ++accepted;
    }
    SetProcessAffinityMask(process, original);
    return accepted;
}

}  // namespace qumo::platform
