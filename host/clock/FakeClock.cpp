/*
 * Time is the start plus whole ticks at the current rate plus extra microseconds; a rate change
 * folds the ticks counted so far into the extra microseconds, keeping time already passed.
 */
#include "host/clock/FakeClock.h"

namespace host {

namespace {
constexpr int64_t kMicrosecondsPerSecond = 1000000;
}  // namespace

FakeClock::FakeClock(int64_t startSeconds) : _startMicroseconds(startSeconds * kMicrosecondsPerSecond) {}

bool FakeClock::now(TimeValue& out) {
    if (_failing) {
        return false;
    }
    // Worked at 60 ticks a second: 1 tick gives 16666 us, 3 ticks give 50000.
    int64_t elapsed = _ticks * kMicrosecondsPerSecond / _ticksPerSecond + _extraMicroseconds;
    int64_t total = _startMicroseconds + elapsed;
    out.seconds = total / kMicrosecondsPerSecond;
    out.microseconds = total % kMicrosecondsPerSecond;
    return true;
}

void FakeClock::advanceTicks(int64_t ticks) { _ticks += ticks; }

void FakeClock::setTicksPerSecond(int ticksPerSecond) {
    if (ticksPerSecond == _ticksPerSecond) {
        return;
    }
    // Worked: 90 ticks at 60 fold into 1500000 us, and counting restarts from 0 at the new rate.
    _extraMicroseconds += _ticks * kMicrosecondsPerSecond / _ticksPerSecond;
    _ticks = 0;
    _ticksPerSecond = ticksPerSecond;
}

void FakeClock::advanceMicroseconds(int64_t microseconds) { _extraMicroseconds += microseconds; }

}  // namespace host
