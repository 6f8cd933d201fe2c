/*
 * Hands out the installed clock, falling back to a static SystemClock; the pointer is atomic,
 * stored with release and read with acquire.
 */
#include "host/clock/Clock.h"

#include <atomic>

#include "host/clock/SystemClock.h"

namespace host {

namespace {
SystemClock systemClock;
std::atomic<Clock*> installedClock{nullptr};
}  // namespace

Clock& currentClock() {
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : systemClock;
}

void setCurrentClock(Clock* clock) { installedClock.store(clock, std::memory_order_release); }

}  // namespace host
