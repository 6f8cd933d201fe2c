#pragma once

#include <cstdint>

namespace tessera {

// The smallest power of two not below x (1 for 0); 0 above 2^31, which has
// no answer in 32 bits.
uint32_t nextPowerOfTwo(uint32_t x);

inline float square(float value) {
    return value * value;
}

inline float degreesToRadians(float degrees) {
    return degrees * 0.017453292f;
}

}  // namespace tessera
