/*
 * Reads the current clock as fractional seconds and starts JSON event lines with that time.
 */
#include "host/services/ServiceTime.h"

#include "host/clock/Clock.h"

namespace host {

double serviceTime() {
    TimeValue now;
    if (!currentClock().now(now)) {
        // A clock that cannot be read gives 0.0 rather than a failure.
        return 0.0;
    }
    return static_cast<double>(now.seconds) + static_cast<double>(now.microseconds) / 1000000.0;
}

JsonLine serviceEventLine(const char* event) {
    return JsonLine().add("time", serviceTime()).add("event", event);
}

}  // namespace host
