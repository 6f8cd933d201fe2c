/*
 * Checks equality tolerance, arithmetic and point containment for the vector, size and rectangle
 * types, plus the power-of-two rounding helper. Equality cases run from one table in both argument
 * orders and again through Size, so both types must share one tolerance. Rectangle tests pin down
 * that edges and maxima count as inside, and nextPowerOfTwo is checked from zero up past the top
 * bit.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "tessera/foundation/MathUtil.h"
#include "tessera/foundation/Rect.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/Vec2.h"

namespace {

using tessera::Rect;
using tessera::Size;
using tessera::Vec2;

// One tolerance row: two vectors, whether they must compare equal, and a name that labels any
// failure.
struct EqualsCase {
    const char* name;
    Vec2 first;
    Vec2 second;
    bool equal;
};

TEST(Vec2, EqualsWithinSinglePrecisionEpsilon) {
    // The rows bracket the tolerance: a gap of 1e-8 is equal, while 1e-6 or exactly FLT_EPSILON
    // (about 1.19e-7 at magnitude 1) is not, on either axis.
    const EqualsCase cases[] = {
        {"x off by 1e-8", {0, 0}, {1e-8f, 0}, true},
        {"x off by 1e-6", {0, 0}, {1e-6f, 0}, false},
        {"y off by 1e-6", {0, 0}, {0, 1e-6f}, false},
        {"off by exactly epsilon", {1, 0}, {1 + FLT_EPSILON, 0}, false},
        {"negative side", {0, 0}, {-1e-8f, -1e-8f}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.first.equals(c.second), c.equal) << c.name;
        // Swapping the operands checks that the comparison is symmetric, which matters for the
        // negative-offset row.
        EXPECT_EQ(c.second.equals(c.first), c.equal) << c.name;
        // The same pairs rebuilt as Size must give the same answer as Vec2.
        const Size a(c.first.x, c.first.y);
        const Size b(c.second.x, c.second.y);
        EXPECT_EQ(a.equals(b), c.equal) << "size, " << c.name;
    }
}

TEST(Vec2, ArithmeticIsComponentWise) {
    const Vec2 sum = Vec2(1, 2) + Vec2(3, 5);
    const Vec2 difference = Vec2(1, 2) - Vec2(3, 5);
    // 1 * 2.5 and -2 * 2.5 are exact in float, so exact EXPECT_EQ is sound here.
    const Vec2 scaled = Vec2(1, -2) * 2.5f;
    EXPECT_EQ(sum.x, 4);
    EXPECT_EQ(sum.y, 7);
    EXPECT_EQ(difference.x, -2);
    EXPECT_EQ(difference.y, -3);
    EXPECT_EQ(scaled.x, 2.5f);
    EXPECT_EQ(scaled.y, -5);
}

TEST(Rect, EqualsComparesOriginAndSize) {
    const Rect rect(1, 2, 3, 4);
    // A width off by 1e-8 is within tolerance, but 0.001 in y or in height is not, so every field
    // takes part in the comparison.
    EXPECT_TRUE(rect.equals(Rect(1, 2, 3 + 1e-8f, 4)));
    EXPECT_FALSE(rect.equals(Rect(1, 2.001f, 3, 4)));
    EXPECT_FALSE(rect.equals(Rect(1, 2, 3, 4.001f)));
    // A default rectangle filled by setRect must equal one built by the four-argument constructor.
    Rect changed;
    changed.setRect(1, 2, 3, 4);
    EXPECT_TRUE(changed.equals(rect));
}

TEST(Rect, ContainsPointIncludesTheEdges) {
    // All four corners count as inside, (10,10) included, and 0.001 past any edge is outside.
    const Rect rect(0, 0, 10, 10);
    const struct {
        Vec2 point;
        bool inside;
    } cases[] = {
        {{10, 10}, true},      {{0, 0}, true},        {{0, 10}, true},
        {{10, 0}, true},       {{5, 5}, true},        {{10.001f, 5}, false},
        {{-0.001f, 5}, false}, {{5, 10.001f}, false}, {{5, -0.001f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect.containsPoint(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST(Rect, ContainsPointOfAnOffsetRectangleUsesItsMaxima) {
    // Maxima are origin plus size: -5 + 2 = -3 and 20 + 3 = 23.
    const Rect rect(-5, 20, 2, 3);
    EXPECT_EQ(rect.getMaxX(), -3);
    EXPECT_EQ(rect.getMaxY(), 23);
    EXPECT_TRUE(rect.containsPoint(Vec2(-3, 23)));
    // Just past the maximum x, with y on the edge, is outside.
    EXPECT_FALSE(rect.containsPoint(Vec2(-2.999f, 23)));
    EXPECT_FALSE(rect.containsPoint(Vec2(0, 0)));
}

TEST(MathUtil, NextPowerOfTwo) {
    const struct {
        uint32_t in;
        uint32_t out;
    } cases[] = {{0, 1},          {1, 1},    {2, 2},       {3, 4},
                 {64, 64},        {65, 128}, {1000, 1024}, {0x80000000u, 0x80000000u},
                 {0x80000001u, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(tessera::nextPowerOfTwo(c.in), c.out) << c.in;
    }
}

}  // namespace
