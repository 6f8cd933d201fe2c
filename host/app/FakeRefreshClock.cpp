/*
 * Drives refreshes from a fake clock's ticks, counted from the moment of construction.
 */
#include "host/app/FakeRefreshClock.h"

namespace host {

namespace {
constexpr int64_t kMicrosecondsPerSecond = 1000000;
}  // namespace

FakeRefreshClock::FakeRefreshClock(FakeClock& clock) : _clock(clock), _startTicks(clock.getTicks()) {}

int64_t FakeRefreshClock::waitForRefresh() {
    _clock.advanceTicks(1);
    return _clock.getTicks() - _startTicks;
}

int64_t FakeRefreshClock::elapsedMicroseconds() const {
    // Converts ticks to microseconds, truncating; 90 ticks at 60 a second give 1500000.
    return (_clock.getTicks() - _startTicks) * kMicrosecondsPerSecond / refreshesPerSecond();
}

}  // namespace host
