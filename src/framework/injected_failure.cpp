#include "framework/injected_failure.h"

#include <atomic>

namespace qumo {

#ifdef QUMO_INJECTED_FAILURES

namespace {

// Requests still to go before the one that fails, for each resource; 0 when nothing is armed.
std::atomic<int> countdowns[2];

std::atomic<int>& countdownOf(Resource resource) { return countdowns[static_cast<int>(resource)]; }

}  // namespace

void failNthRequest(Resource resource, int nth) { countdownOf(resource).store(nth > 0 ? nth : 0); }

bool isFailurePending(Resource resource) { return countdownOf(resource).load() > 0; }

bool isRequestRefused(Resource resource) {
    std::atomic<int>& countdown = countdownOf(resource);
    int left = countdown.load(std::memory_order_relaxed);
    while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

#else

void failNthRequest(Resource /*resource*/, int /*nth*/) {}
bool isFailurePending(Resource /*resource*/) { return false; }
bool isRequestRefused(Resource /*resource*/) { return false; }

#endif

}  // namespace qumo
