#include "tessera/foundation/Vec2.h"

#include <cfloat>
#include <cmath>

namespace tessera {

const Vec2 Vec2::ZERO;

bool Vec2::equals(const Vec2& other) const {
    return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
}

}  // namespace tessera
