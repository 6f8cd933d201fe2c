#pragma once

#include "host/app/RefreshClock.h"
#include "host/clock/FakeClock.h"

namespace host {

// Refreshes on a fake clock: each one moves the clock on by one tick (1/60 s
// unless the clock was given another rate) at once, so a run is deterministic
// and faster than real time.
class FakeRefreshClock : public RefreshClock {
public:
    explicit FakeRefreshClock(FakeClock& clock);

    int64_t waitForRefresh() override;
    int64_t elapsedMicroseconds() const override;
    int refreshesPerSecond() const override { return _clock.getTicksPerSecond(); }

private:
    FakeClock& _clock;
    int64_t _startTicks;
};

}  // namespace host
