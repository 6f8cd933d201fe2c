#pragma once

#include <cstdint>

namespace host {

// The screen's refresh: 60 a second (a fake one may be slower), counted from
// 1. The run loop waits for each one and runs its display links there, so the
// game's pace never follows the monitor.
class RefreshClock {
public:
    static constexpr int kRefreshesPerSecond = 60;

    virtual ~RefreshClock() = default;

    // Waits for the next refresh and returns its number. A clock that fell
    // behind skips the refreshes it missed rather than catching up.
    virtual int64_t waitForRefresh() = 0;
    // Time since the clock started, for work posted to run later.
    virtual int64_t elapsedMicroseconds() const = 0;
    virtual int refreshesPerSecond() const { return kRefreshesPerSecond; }
};

}  // namespace host
