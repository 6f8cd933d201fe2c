#include "tessera/foundation/MathUtil.h"

namespace tessera {

uint32_t nextPowerOfTwo(uint32_t x) {
    // 2^0 is the answer for 0; the bit spreading below would wrap it to 0.
    if (x == 0) {
        return 1;
    }
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

}  // namespace tessera
