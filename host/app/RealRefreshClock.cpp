#include "host/app/RealRefreshClock.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {

using Microseconds = std::chrono::microseconds;

constexpr int64_t kMicrosecondsPerSecond = 1000000;

void sleepUntil(RealRefreshClock::TimePoint deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace

RealRefreshClock::RealRefreshClock(Waiter waiter)
    : _waiter(waiter ? std::move(waiter) : Waiter(sleepUntil)), _start(std::chrono::steady_clock::now()) {}

RealRefreshClock::TimePoint RealRefreshClock::deadlineOf(int64_t refresh) const {
    return _start + Microseconds(refresh * kMicrosecondsPerSecond / kRefreshesPerSecond);
}

int64_t RealRefreshClock::waitForRefresh() {
    const int64_t next = _lastRefresh + 1;
    const TimePoint deadline = deadlineOf(next);
    while (std::chrono::steady_clock::now() < deadline) {
        _waiter(deadline);
    }
    // A late wake-up (or a stall before the call) skips to the refresh now due,
    // so missed refreshes are dropped rather than made up in a burst.
    _lastRefresh = std::max(next, currentRefresh());
    return _lastRefresh;
}

int64_t RealRefreshClock::currentRefresh() const {
    return elapsedMicroseconds() * kRefreshesPerSecond / kMicrosecondsPerSecond;
}

int64_t RealRefreshClock::elapsedMicroseconds() const {
    return std::chrono::duration_cast<Microseconds>(std::chrono::steady_clock::now() - _start).count();
}

}  // namespace host
