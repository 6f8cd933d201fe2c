#include "tessera/foundation/MathUtil.h"

namespace tessera {

uint32_t nextPowerOfTwo(uint32_t x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

}  // namespace tessera
