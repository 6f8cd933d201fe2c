#pragma once

#include <cstddef>

namespace tessera {

// The PNG of the director's statistics characters, compiled into the
// program: 999 x 54 RGBA pixels, 12 x 32 cells along the top row holding the
// characters from '.' on.
extern const unsigned char kStatsDigitsPng[];
extern const size_t kStatsDigitsPngLength;

}  // namespace tessera
