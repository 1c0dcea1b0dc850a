// The standard allocator of this test program, replaced so that a test can make one of its allocations fail.
#pragma once

namespace qumo::test {

// Counting from now, the `nth` allocation that the calling thread makes through operator new, 1 or more, fails, and
// those after it succeed. 0 disarms. Other threads' allocations are not counted, so that a run fails the same one.
void failNthNew(int nth);

// Whether a failure is armed and has not yet come.
bool isNewFailurePending();

}  // namespace qumo::test
