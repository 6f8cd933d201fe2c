#pragma once

#include <cfloat>
#include <cmath>

namespace tessera {

// A point or a 2-D vector.
class Vec2 {
public:
    constexpr Vec2() : x(0.0f), y(0.0f) {}
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    Vec2 operator+(const Vec2& other) const { return Vec2(x + other.x, y + other.y); }
    Vec2 operator-(const Vec2& other) const { return Vec2(x - other.x, y - other.y); }
    Vec2 operator*(float factor) const { return Vec2(x * factor, y * factor); }

    // Equal when both components differ by less than the single-precision epsilon.
    bool equals(const Vec2& other) const {
        return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
    }

    static const Vec2 ZERO;

    float x;
    float y;
};

}  // namespace tessera
