#pragma once

#include <chrono>
#include <functional>

#include "host/app/RefreshClock.h"

namespace host {

// Refreshes on the monotonic clock at fixed deadlines start + k/60 s, whatever
// the monitor does. A late wait gives the latest refresh already due and skips
// the others, so a stall never turns into a burst of frames.
class RealRefreshClock : public RefreshClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Blocks until the given time; a window backend handles its events meanwhile.
    using Waiter = std::function<void(TimePoint deadline)>;

    explicit RealRefreshClock(Waiter waiter = nullptr);

    int64_t waitForRefresh() override;
    int64_t elapsedMicroseconds() const override;

private:
    TimePoint deadlineOf(int64_t refresh) const;
    // The refresh whose slot the clock is in now.
    int64_t currentRefresh() const;

    Waiter _waiter;
    TimePoint _start;
    int64_t _lastRefresh = 0;
};

}  // namespace host
