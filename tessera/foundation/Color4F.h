/*
 * Declares an RGBA colour with float channels and constexpr constructors; the default constructor
 * sets all four channels to 0, so alpha is 0, and the named presets are declared as constants.
 */
#pragma once

namespace tessera {

struct Color4F {
    constexpr Color4F() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    // Opaque, alpha 1.
    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F GREEN;
    static const Color4F BLUE;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;

    float r;
    float g;
    float b;
    float a;
};

}  // namespace tessera
