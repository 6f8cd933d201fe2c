#include "game/Randomness.h"

#include <cstdlib>

#include "host/clock/Clock.h"

void reseedRandomWithCurrentTime() {
    host::TimeValue now;
    host::currentClock().now(now);
    std::srand(static_cast<unsigned int>(now.seconds));
}

double randomFraction() {
    return std::rand() / (static_cast<double>(RAND_MAX) + 1.0);
}
