#pragma once

#include <cstdint>

namespace host {

// A wall-clock reading as gettimeofday gives it.
struct TimeValue {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

// The one time source the engine reads. Tests and headless runs install a
// FakeClock so that every frame lasts exactly what the script says.
class Clock {
public:
    virtual ~Clock() = default;
    // False when the clock cannot be read.
    virtual bool now(TimeValue& out) = 0;
};

// The installed clock; the system clock unless one has been installed.
Clock& currentClock();
// Installs a clock (not owned); null restores the system clock.
void setCurrentClock(Clock* clock);

}  // namespace host
