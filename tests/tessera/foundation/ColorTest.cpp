/*
 * Checks that the named colour constants of the three colour types agree with each other, that
 * default-constructed colours are all zero, and that the named BlendFunc pairs hold the expected
 * GL factors.
 */
#include <gtest/gtest.h>

#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Color3B.h"
#include "tessera/foundation/Color4B.h"
#include "tessera/foundation/Color4F.h"

namespace {

using tessera::BlendFunc;
using tessera::Color3B;
using tessera::Color4B;
using tessera::Color4F;

TEST(Color, NamedColoursAgreeAcrossTheThreeTypes) {
    // The members are references, so each case reads the library's shared static constants
    // directly, not copies made by the test.
    const struct {
        const char* name;
        const Color3B& bytes3;
        const Color4B& bytes4;
        const Color4F& floats;
        uint8_t r, g, b;
        float rf, gf, bf;
    } cases[] = {
        {"white", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, 255, 255, 255, 1, 1, 1},
        {"yellow", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, 255, 255, 0, 1, 1, 0},
        {"green", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, 0, 255, 0, 0, 1, 0},
        {"blue", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, 0, 0, 255, 0, 0, 1},
        {"red", Color3B::RED, Color4B::RED, Color4F::RED, 255, 0, 0, 1, 0, 0},
        {"magenta", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, 255, 0, 255, 1, 0, 1},
        {"black", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, 0, 0, 0, 0, 0, 0},
        {"orange", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, 255, 127, 0, 1, 0.5f, 0},
        {"gray", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, 166, 166, 166, 0.65f, 0.65f, 0.65f},
    };
    // The byte and float expectations are separate literals. Orange's green is 127 as a byte but
    // exactly 0.5f as a float, so the float constants are not computed from the bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes3.r, c.r) << c.name;
        EXPECT_EQ(c.bytes3.g, c.g) << c.name;
        EXPECT_EQ(c.bytes3.b, c.b) << c.name;
        EXPECT_EQ(c.bytes4.r, c.r) << c.name;
        EXPECT_EQ(c.bytes4.g, c.g) << c.name;
        EXPECT_EQ(c.bytes4.b, c.b) << c.name;
        // Every named colour is fully opaque: an alpha of 255 in bytes and 1.0 in floats.
        EXPECT_EQ(c.bytes4.a, 255) << c.name;
        EXPECT_EQ(c.floats.r, c.rf) << c.name;
        EXPECT_EQ(c.floats.g, c.gf) << c.name;
        EXPECT_EQ(c.floats.b, c.bf) << c.name;
        EXPECT_EQ(c.floats.a, 1.0f) << c.name;
    }
}

TEST(Color, DefaultIsTransparentBlack) {
    const Color3B bytes3;
    const Color4B bytes4;
    const Color4F floats;
    // The byte components are unsigned, so a sum of zero means every component is zero.
    EXPECT_EQ(bytes3.r + bytes3.g + bytes3.b, 0);
    EXPECT_EQ(bytes4.r + bytes4.g + bytes4.b + bytes4.a, 0);
    EXPECT_EQ(floats.r + floats.g + floats.b + floats.a, 0.0f);
}

// Each named pair is a source and destination blend factor for the GL blend function. DISABLE is
// one times source plus zero times destination, which is the same as not blending.
TEST(BlendFunc, NamedPairs) {
    const struct {
        const char* name;
        const BlendFunc& pair;
        GLenum src;
        GLenum dst;
    } cases[] = {
        {"disable", BlendFunc::DISABLE, GL_ONE, GL_ZERO},
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"non-premultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"additive", BlendFunc::ADDITIVE, GL_SRC_ALPHA, GL_ONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pair.src, c.src) << c.name;
        EXPECT_EQ(c.pair.dst, c.dst) << c.name;
    }
}

}  // namespace
