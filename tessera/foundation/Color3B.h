/*
 * Declares an RGB colour of three 8-bit channels, usable in constant expressions; the default
 * constructor gives black, and the named presets are defined in Color3B.cpp.
 */
#pragma once

#include <cstdint>

namespace tessera {

struct Color3B {
    constexpr Color3B() : r(0), g(0), b(0) {}
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;

    uint8_t r;
    uint8_t g;
    uint8_t b;
};

}  // namespace tessera
