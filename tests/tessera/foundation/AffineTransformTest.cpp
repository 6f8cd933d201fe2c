/*
 * Checks the free functions on AffineTransform against hand-worked numbers: applying a transform
 * to a point and to a rect, concatenating two transforms, inverting one, and taking one from a 4x4
 * matrix. The fields are read as x' = a·x + c·y + tx and y' = b·x + d·y + ty, which every expected
 * value below follows. All comparisons are exact, so each case uses numbers that float arithmetic
 * represents exactly.
 */
#include "tessera/foundation/AffineTransform.h"

#include <gtest/gtest.h>

namespace {

using tessera::AffineTransform;
using tessera::Rect;
using tessera::Vec2;

// Compares all six fields exactly rather than with a tolerance; the inputs are chosen so that
// every expected value is exact in float.
void expectTransformEq(const AffineTransform& actual, const AffineTransform& expected) {
    EXPECT_EQ(actual.a, expected.a);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.c, expected.c);
    EXPECT_EQ(actual.d, expected.d);
    EXPECT_EQ(actual.tx, expected.tx);
    EXPECT_EQ(actual.ty, expected.ty);
}

// The point (1e8, 1) with x' = x + y − 1e8 gives 1 only if the sum is carried out in double and
// rounded once at the end.
TEST(AffineTransform, PointIsTransformedInDoublePrecision) {
    // In single precision 1e8 + 1 rounds back to 1e8 and the sum would be 0.
    const AffineTransform t = {1, 0, 1, 1, -1e8f, 0};
    const Vec2 p = tessera::pointApplyAffineTransform(Vec2(1e8f, 1), t);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
}

// The result is the box around the four transformed corners. For the quarter turn, (0,0) (2,0)
// (0,1) (2,1) map to (0,0) (0,2) (−1,0) (−1,2), which gives origin (−1,0) and size 1×2.
TEST(AffineTransform, RectBecomesTheBoundingBoxOfItsCorners) {
    const struct {
        const char* name;
        Rect rect;
        AffineTransform t;
        Rect expected;
    } cases[] = {
        {"quarter turn", {0, 0, 2, 1}, {0, 1, -1, 0, 0, 0}, {-1, 0, 1, 2}},
        {"mirrored, scaled and moved", {1, 2, 3, 4}, {-2, 0, 0, 1, 10, 0}, {2, 2, 6, 4}},
        {"shear", {0, 0, 1, 1}, {1, 0, 1, 1, 0, 0}, {0, 0, 2, 1}},
    };
    for (const auto& c : cases) {
        const Rect r = tessera::rectApplyAffineTransform(c.rect, c.t);
        EXPECT_EQ(r.origin.x, c.expected.origin.x) << c.name;
        EXPECT_EQ(r.origin.y, c.expected.origin.y) << c.name;
        EXPECT_EQ(r.size.width, c.expected.size.width) << c.name;
        EXPECT_EQ(r.size.height, c.expected.size.height) << c.name;
    }
}

// affineTransformConcat(t1, t2) applies t1 first. Worked: a = 1·7 + 2·9 = 25, d = 3·8 + 4·10 = 64,
// tx = 5·7 + 6·9 + 11 = 100, ty = 5·8 + 6·10 + 12 = 112.
TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond) {
    const AffineTransform t1 = {1, 2, 3, 4, 5, 6};
    const AffineTransform t2 = {7, 8, 9, 10, 11, 12};
    const AffineTransform both = tessera::affineTransformConcat(t1, t2);
    expectTransformEq(both, {25, 28, 57, 64, 100, 112});

    // Applying t1 and then t2 to a point must land exactly where the combined transform puts it.
    const Vec2 stepwise =
        tessera::pointApplyAffineTransform(tessera::pointApplyAffineTransform(Vec2(1, 1), t1), t2);
    const Vec2 atOnce = tessera::pointApplyAffineTransform(Vec2(1, 1), both);
    EXPECT_EQ(stepwise.x, atOnce.x);
    EXPECT_EQ(stepwise.y, atOnce.y);
}

// The second case has determinant 1·4 − 2·3 = −2, so a = 4/−2 = −2, c = −3/−2 = 1.5, and tx = (3·6
// − 4·5)/−2 = 1.
TEST(AffineTransform, InvertUndoesTheTransform) {
    const struct {
        AffineTransform t;
        AffineTransform inverse;
    } cases[] = {
        {{2, 0, 0, 4, 6, 8}, {0.5f, 0, 0, 0.25f, -3, -2}},
        {{1, 2, 3, 4, 5, 6}, {-2, 1, 1.5f, -0.5f, 1, -2}},
    };
    for (const auto& c : cases) {
        const AffineTransform inverse = tessera::affineTransformInvert(c.t);
        expectTransformEq(inverse, c.inverse);
        // Concatenating a transform with its inverse must give the identity exactly, not just
        // approximately.
        expectTransformEq(tessera::affineTransformConcat(c.t, inverse), {1, 0, 0, 1, 0, 0});
    }
}

// With m.mat[i] = i, the expected fields show which slots are read: a and b come from slots 0 and
// 1, c and d from 4 and 5, and tx and ty from the translation slots 12 and 13.
TEST(AffineTransform, FromMat4TakesTheTwoDimensionalPart) {
    tmMat4 m;
    for (int i = 0; i < 16; ++i) {
        m.mat[i] = static_cast<float>(i);
    }
    expectTransformEq(tessera::affineTransformFromMat4(m), {0, 1, 4, 5, 12, 13});
}

}  // namespace
