// Failures on demand, so that tests can prove that every allocation and every thread start is allowed to fail. Only a
// build with the tests has them; elsewhere nothing ever fails here.
#pragma once

namespace qumo {

enum class Resource { Allocation, ThreadStart };

// Counting from now, the `nth` request for `resource`, 1 or more, fails, and those after it succeed. 0 disarms.
void failNthRequest(Resource resource, int nth);

// Whether a failure is armed and has not yet come.
bool isFailurePending(Resource resource);

// Called at each request. True when this one is to fail.
bool isRequestRefused(Resource resource);

}  // namespace qumo
