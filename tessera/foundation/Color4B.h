/*
 * Declares an RGBA colour of four 8-bit channels with constexpr constructors; the default
 * constructor gives zero alpha, a transparent black, unlike the opaque named presets.
 */
#pragma once

#include <cstdint>

namespace tessera {

struct Color4B {
    constexpr Color4B() : r(0), g(0), b(0), a(0) {}
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    // Opaque, alpha 255.
    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;

    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

}  // namespace tessera
