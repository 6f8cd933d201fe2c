/*
 * Rect's out-of-line methods.
 */
#include "tessera/foundation/Rect.h"

namespace tessera {

void Rect::setRect(float x, float y, float width, float height) {
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

bool Rect::equals(const Rect& other) const {
    return origin.equals(other.origin) && size.equals(other.size);
}

bool Rect::containsPoint(const Vec2& point) const {
    // A negative size never contains any point: with x 10 and width -5, min is 10 and max 5.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

}  // namespace tessera
