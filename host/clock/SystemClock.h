/*
 * The default clock, read through gettimeofday, used whenever none is installed.
 */
#pragma once

#include "host/clock/Clock.h"

namespace host {

class SystemClock : public Clock {
public:
    bool now(TimeValue& out) override;
};

}  // namespace host
