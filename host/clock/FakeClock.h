#pragma once

#include <cstdint>

#include "host/clock/Clock.h"

namespace host {

// A clock that moves only when told to, in ticks of 1/60 s (or 1/n s at
// another rate) counted in whole microseconds: tick k is
// floor(k * 1000000 / n) us after the start.
class FakeClock : public Clock {
public:
    static constexpr int64_t kDefaultStartSeconds = 1700000000;

    static constexpr int kDefaultTicksPerSecond = 60;

    explicit FakeClock(int64_t startSeconds = kDefaultStartSeconds);

    bool now(TimeValue& out) override;

    // Moves on by the given number of ticks.
    void advanceTicks(int64_t ticks);
    // Moves on by an exact number of microseconds (for odd steps in tests).
    void advanceMicroseconds(int64_t microseconds);
    // Makes the next reads fail, as a broken gettimeofday would.
    void setFailing(bool failing) { _failing = failing; }

    int64_t getTicks() const { return _ticks; }
    // Ticks of another length from now on, for a slower display's refresh;
    // the time already counted stays as it is.
    void setTicksPerSecond(int ticksPerSecond);
    int getTicksPerSecond() const { return _ticksPerSecond; }

private:
    int64_t _startMicroseconds;
    int64_t _ticks = 0;
    int _ticksPerSecond = kDefaultTicksPerSecond;
    int64_t _extraMicroseconds = 0;
    bool _failing = false;
};

}  // namespace host
