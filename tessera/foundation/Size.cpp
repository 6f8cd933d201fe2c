/*
 * Width and height pair with a shared zero constant and tolerant equality.
 */
#include "tessera/foundation/Size.h"

#include <cfloat>
#include <cmath>

namespace tessera {

const Size Size::ZERO;

void Size::setSize(float widthValue, float heightValue) {
    width = widthValue;
    height = heightValue;
}

// The epsilon is absolute: two values both of 1 or more compare equal only when identical, since
// floats there differ by at least FLT_EPSILON.
bool Size::equals(const Size& other) const {
    return std::fabs(width - other.width) < FLT_EPSILON && std::fabs(height - other.height) < FLT_EPSILON;
}

}  // namespace tessera
