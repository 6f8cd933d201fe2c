#pragma once

#include <cstdint>

namespace tessera {

// The smallest power of two not below x, for x >= 1; 0 gives 0, and so does
// anything above 2^31.
uint32_t nextPowerOfTwo(uint32_t x);

inline float square(float value) {
    return value * value;
}

inline float degreesToRadians(float degrees) {
    return degrees * 0.017453292f;
}

}  // namespace tessera
