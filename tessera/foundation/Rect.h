#pragma once

#include "tessera/foundation/Size.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

class Rect {
public:
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    // Stores the values as given; a negative size is kept.
    void setRect(float x, float y, float width, float height);
    bool equals(const Rect& other) const;

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }

    // The edges belong to the rectangle.
    bool containsPoint(const Vec2& point) const;

    Vec2 origin;
    Size size;
};

}  // namespace tessera
