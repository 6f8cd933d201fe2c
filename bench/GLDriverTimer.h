#pragma once

#include <cstdint>

namespace bench {

// Time spent inside the GL driver's functions that rendering calls, so that
// the engine's own time is the frame's time less this. The linker routes the
// core functions through timers (--wrap); the OES entry points are swapped
// for timed ones by installDriverTimers.
void installDriverTimers();
void resetDriverTime();
int64_t driverNanoseconds();

}  // namespace bench
