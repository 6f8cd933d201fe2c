#include "host/clock/FakeClock.h"

namespace host {

namespace {
constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kTicksPerSecond = 60;
}  // namespace

FakeClock::FakeClock(int64_t startSeconds) : _startMicroseconds(startSeconds * kMicrosecondsPerSecond) {}

bool FakeClock::now(TimeValue& out) {
    if (_failing) {
        return false;
    }
    int64_t elapsed = _ticks * kMicrosecondsPerSecond / kTicksPerSecond + _extraMicroseconds;
    int64_t total = _startMicroseconds + elapsed;
    out.seconds = total / kMicrosecondsPerSecond;
    out.microseconds = total % kMicrosecondsPerSecond;
    return true;
}

void FakeClock::advanceTicks(int64_t ticks) { _ticks += ticks; }

void FakeClock::advanceMicroseconds(int64_t microseconds) { _extraMicroseconds += microseconds; }

}  // namespace host
