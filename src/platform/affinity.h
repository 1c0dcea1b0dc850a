// Where the process may run.
#pragma once

namespace qumo::platform {

// Counts the processors that accept the caller, by moving it onto each in turn, up to the highest one of its affinity
// mask, and then putting the mask back. Linux moves the calling thread, Windows the process. 0 when all refuse.
int countProcessors();

}  // namespace qumo::platform
