#include "tessera/foundation/Vec2.h"

namespace tessera {

const Vec2 Vec2::ZERO;

}  // namespace tessera
