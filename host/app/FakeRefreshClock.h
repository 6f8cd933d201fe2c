#pragma once

#include "host/app/RefreshClock.h"
#include "host/clock/FakeClock.h"

namespace host {

// Refreshes on a fake clock: each one moves the clock on by one 1/60 s tick
// at once, so a run is deterministic and faster than real time.
class FakeRefreshClock : public RefreshClock {
public:
    explicit FakeRefreshClock(FakeClock& clock);

    int64_t waitForRefresh() override;
    int64_t elapsedMicroseconds() const override;

private:
    FakeClock& _clock;
    int64_t _startTicks;
};

}  // namespace host
