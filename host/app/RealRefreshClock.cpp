#include "host/app/RealRefreshClock.h"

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
    int64_t next = _lastRefresh + 1;
    const int64_t elapsed = elapsedMicroseconds();
    const int64_t due = elapsed * kRefreshesPerSecond / kMicrosecondsPerSecond;
    if (due >= next) {
        _lastRefresh = due;
        return due;
    }
    TimePoint deadline = deadlineOf(next);
    while (std::chrono::steady_clock::now() < deadline) {
        _waiter(deadline);
    }
    _lastRefresh = next;
    return next;
}

int64_t RealRefreshClock::elapsedMicroseconds() const {
    return std::chrono::duration_cast<Microseconds>(std::chrono::steady_clock::now() - _start).count();
}

}  // namespace host
