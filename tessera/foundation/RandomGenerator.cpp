/*
 * Wraps the reentrant random_r functions so that each instance owns its state buffer and its
 * random_data. A mutex serialises reseeding and drawing.
 */
#include "tessera/foundation/RandomGenerator.h"

#include <cstdint>

#include "host/clock/Clock.h"

namespace tessera {

RandomGenerator& RandomGenerator::shared() {
    static RandomGenerator generator;
    return generator;
}

RandomGenerator::RandomGenerator(unsigned int seed) {
    // initstate_r ties _data to the _state buffer, which lives as long as _data because both are
    // members.
    initstate_r(seed, _state, kStateBytes, &_data);
}

void RandomGenerator::reseed(unsigned int seed) {
    std::lock_guard<std::mutex> lock(_mutex);
    srandom_r(seed, &_data);
}

void RandomGenerator::reseedWithCurrentTime() {
    host::TimeValue now;
    host::currentClock().now(now);
    // Whole seconds are truncated to unsigned int for the seed.
    reseed(static_cast<unsigned int>(now.seconds));
}

int RandomGenerator::draw() {
    std::lock_guard<std::mutex> lock(_mutex);
    int32_t drawn = 0;
    // random_r writes its value, never negative, through the int32_t.
    random_r(&_data, &drawn);
    return drawn;
}

}  // namespace tessera
