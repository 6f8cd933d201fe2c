/*
 * Reads wall-clock time with gettimeofday; a nonzero return reports failure and leaves the reading
 * untouched.
 */
#include "host/clock/SystemClock.h"

#include <sys/time.h>

namespace host {

bool SystemClock::now(TimeValue& out) {
    timeval reading{};
    if (gettimeofday(&reading, nullptr) != 0) {
        return false;
    }
    out.seconds = reading.tv_sec;
    out.microseconds = reading.tv_usec;
    return true;
}

}  // namespace host
