/*
 * Checks the column-major 4x4 matrix routines and the vector helpers that read them, mostly by
 * exact comparison with hand-worked results. Matrices are written in storage order, so elements 12
 * to 14 hold the translation. A product's element at row i, column j is row i of the first operand
 * dotted with column j of the second. Most routines return their output pointer, and several tests
 * pass an input as the output to show aliasing works. Degenerate inputs return null and leave the
 * output unwritten.
 */
#include "tessera/foundation/tmMat4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tessera/foundation/tmVec3.h"
#include "tessera/foundation/tmVec4.h"

namespace {

// Every call passes 16 values, in storage order, for tmMat4Fill to copy.
tmMat4 matrixOf(std::initializer_list<float> values) {
    tmMat4 m;
    tmMat4Fill(&m, values.begin());
    return m;
}

tmMat4 translation(float x, float y, float z) {
    tmMat4 m;
    tmMat4Identity(&m);
    m.mat[12] = x;
    m.mat[13] = y;
    m.mat[14] = z;
    return m;
}

tmMat4 scaling(float x, float y, float z) {
    tmMat4 m;
    tmMat4Identity(&m);
    m.mat[0] = x;
    m.mat[5] = y;
    m.mat[10] = z;
    return m;
}

// Used as a sentinel output: any element a routine fails to write stays 42 and shows up in the
// comparison.
tmMat4 filledWith(float value) {
    tmMat4 m;
    for (float& element : m.mat) {
        element = value;
    }
    return m;
}

void expectMatrixEq(const tmMat4& actual, const tmMat4& expected, const char* name = "") {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(actual.mat[i], expected.mat[i]) << name << ", element " << i;
    }
}

void expectVec3Eq(const tmVec3& actual, float x, float y, float z, const char* name = "") {
    EXPECT_EQ(actual.x, x) << name;
    EXPECT_EQ(actual.y, y) << name;
    EXPECT_EQ(actual.z, z) << name;
}

// Columns 1..16 in storage order; the second operand is an arbitrary mix of signs.
const tmMat4 kCounting = matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
const tmMat4 kMixed = matrixOf({-5, 2, 9, 0, 7, -2, 5, -4, 3, 10, 1, 8, -1, 6, -3, 4});

// Element 0 of the dense case, worked: row 0 of kCounting is (1, 5, 9, 13) and column 0 of kMixed
// is (-5, 2, 9, 0), giving -5 + 10 + 81 + 0 = 86. The other two cases show that order matters:
// translate-after-scale keeps (5, 6, 7), while scale-after-translate scales it to (10, 18, 28).
TEST(tmMat4, MultiplyTakesRowsOfTheFirstAndColumnsOfTheSecond) {
    const struct {
        const char* name;
        tmMat4 m1;
        tmMat4 m2;
        tmMat4 product;
    } cases[] = {
        {"dense", kCounting, kMixed,
         matrixOf({86, 92, 98, 104, -10, -4, 2, 8, 166, 188, 210, 232, 54, 60, 66, 72})},
        {"translate after scaling", translation(5, 6, 7), scaling(2, 3, 4),
         matrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1})},
        {"scale after translating", scaling(2, 3, 4), translation(5, 6, 7),
         matrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 18, 28, 1})},
    };
    for (const auto& c : cases) {
        tmMat4 out;
        EXPECT_EQ(tmMat4Multiply(&out, &c.m1, &c.m2), &out);
        expectMatrixEq(out, c.product, c.name);

        // Writing the product into either operand must give the same result, so no input element
        // may be overwritten before every sum that reads it is done.
        tmMat4 intoFirst = c.m1;
        tmMat4Multiply(&intoFirst, &intoFirst, &c.m2);
        expectMatrixEq(intoFirst, c.product, c.name);

        tmMat4 intoSecond = c.m2;
        tmMat4Multiply(&intoSecond, &c.m1, &intoSecond);
        expectMatrixEq(intoSecond, c.product, c.name);
    }
}

// The product must equal plain single-precision sums taken in column order: no
// fused multiply-add and no reordering.
TEST(tmMat4, MultiplyRoundsEveryProductAndSumsInOrder) {
    const float x = 1.0f + std::ldexp(1.0f, -12);  // x * x rounds to 1 + 2^-11
    const float big = std::ldexp(1.0f, 25);        // 2^25 + 1 rounds back to 2^25
    tmMat4 m1 = filledWith(0);
    tmMat4 m2 = filledWith(0);
    // Element 0 of the product sums -(1 + 2^-11), then x * x rounded to 1 + 2^-11, then two zero
    // terms, reaching exactly 0; a fused multiply-add would keep x * x exact and leave 2^-24.
    m1.mat[0] = -(1.0f + std::ldexp(1.0f, -11));
    m1.mat[4] = x;
    m2.mat[0] = 1;
    m2.mat[1] = x;
    // Element 1 sums big * 1, then 1 * x, then -big * 1: x is lost against 2^25 and the result is
    // 0, whereas cancelling the two bigs first would leave x.
    m1.mat[1] = big;
    m1.mat[5] = 1;
    m1.mat[9] = -big;
    m2.mat[2] = 1;

    tmMat4 out;
    tmMat4Multiply(&out, &m1, &m2);
    EXPECT_EQ(out.mat[0], 0.0f);
    EXPECT_EQ(out.mat[1], 0.0f);
}

// The dense case has determinant 1, so every entry of the inverse is an exact integer. In the
// scale-then-translate case the inverse undoes the shift in scaled units: -(5/2, 6/4, 7/8) =
// (-2.5, -1.5, -0.875). The tiny case has determinant 2^-40, which must still count as invertible.
TEST(tmMat4, InverseByCofactors) {
    const struct {
        const char* name;
        tmMat4 m;
        tmMat4 inverse;
    } cases[] = {
        {"dense, determinant 1", matrixOf({4, 2, -2, -1, 2, 1, -1, -1, -5, -3, 3, 2, 2, 1, 0, 1}),
         matrixOf({1, 1, 1, 0, -3, 0, -2, 1, -2, 3, 0, 1, 1, -2, 0, 0})},
        {"scale then translate", matrixOf({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 5, 6, 7, 1}),
         matrixOf({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -2.5f, -1.5f, -0.875f, 1})},
        {"tiny but not zero determinant", scaling(std::ldexp(1.0f, -40), 1, 1),
         scaling(std::ldexp(1.0f, 40), 1, 1)},
    };
    for (const auto& c : cases) {
        tmMat4 out;
        EXPECT_EQ(tmMat4Inverse(&out, &c.m), &out) << c.name;
        expectMatrixEq(out, c.inverse, c.name);

        tmMat4 inPlace = c.m;
        tmMat4Inverse(&inPlace, &inPlace);
        expectMatrixEq(inPlace, c.inverse, c.name);
    }
}

TEST(tmMat4, InverseOfSingularMatrixLeavesOutputUntouched) {
    tmMat4 zeroRow = kCounting;
    // Clearing row 1 (elements 1, 5, 9, 13) and column 2 (elements 8 to 11) makes the determinant
    // zero in two different ways.
    zeroRow.mat[1] = zeroRow.mat[5] = zeroRow.mat[9] = zeroRow.mat[13] = 0;
    tmMat4 zeroColumn = kCounting;
    zeroColumn.mat[8] = zeroColumn.mat[9] = zeroColumn.mat[10] = zeroColumn.mat[11] = 0;
    const struct {
        const char* name;
        tmMat4 m;
    } cases[] = {{"zero row", zeroRow}, {"zero column", zeroColumn}, {"all zero", filledWith(0)}};
    for (const auto& c : cases) {
        tmMat4 out = filledWith(42);
        // A null return with every element still 42 shows the singular check comes before any
        // write to the output.
        EXPECT_EQ(tmMat4Inverse(&out, &c.m), nullptr) << c.name;
        expectMatrixEq(out, filledWith(42), c.name);
    }
}

TEST(tmMat4, RotationsTurnTheAxesCounterClockwise) {
    // pi/2 rounded to float is not exactly pi/2, so its cosine is a tiny nonzero value; hence the
    // 1e-7 tolerance below instead of exact comparison.
    const float quarterTurn = static_cast<float>(std::acos(-1.0) / 2);
    const struct {
        const char* name;
        tmMat4* (*rotation)(tmMat4*, float);
        tmVec3 in;
        tmVec3 out;
    } cases[] = {
        {"about x, y goes to z", tmMat4RotationX, {0, 1, 0}, {0, 0, 1}},
        {"about x, z goes to -y", tmMat4RotationX, {0, 0, 1}, {0, -1, 0}},
        {"about x, x stays", tmMat4RotationX, {1, 0, 0}, {1, 0, 0}},
        {"about y, z goes to x", tmMat4RotationY, {0, 0, 1}, {1, 0, 0}},
        {"about y, x goes to -z", tmMat4RotationY, {1, 0, 0}, {0, 0, -1}},
        {"about y, y stays", tmMat4RotationY, {0, 1, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        // The matrix is prefilled with 42, so element 15 reading 1 shows the rotation also writes
        // the homogeneous corner, not just the 3x3 block.
        tmMat4 rotation = filledWith(42);
        c.rotation(&rotation, quarterTurn);
        EXPECT_EQ(rotation.mat[15], 1.0f) << c.name;
        tmVec3 turned;
        tmVec3Transform(&turned, &c.in, &rotation);
        EXPECT_NEAR(turned.x, c.out.x, 1e-7) << c.name;
        EXPECT_NEAR(turned.y, c.out.y, 1e-7) << c.name;
        EXPECT_NEAR(turned.z, c.out.z, 1e-7) << c.name;
    }
}

// Worked values: fovY 90 gives cot(45 degrees) = 1, so mat[5] = 1 and mat[0] = 1 / aspect 2 = 0.5.
// With near 1 and far 3, mat[10] = (3 + 1) / (1 - 3) = -2 and mat[14] = 2 * 3 * 1 / (1 - 3) = -3,
// while mat[11] is -1 and mat[15] is 0.
TEST(tmMat4, PerspectiveProjection) {
    tmMat4 out = filledWith(42);
    EXPECT_EQ(tmMat4PerspectiveProjection(&out, 90, 2, 1, 3), &out);
    EXPECT_FLOAT_EQ(out.mat[0], 0.5f);
    EXPECT_FLOAT_EQ(out.mat[5], 1.0f);
    // The two tangent-based elements may carry rounding, so after their approximate check they are
    // zeroed and the rest is compared exactly, which also proves every 42 was overwritten.
    out.mat[0] = out.mat[5] = 0;
    expectMatrixEq(out, matrixOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}));
}

TEST(tmMat4, DegeneratePerspectiveLeavesOutputUntouched) {
    const struct {
        const char* name;
        float fovY, aspect, zNear, zFar;
    } cases[] = {
        {"near equals far", 60, 1.5f, 10, 10},
        {"zero aspect", 60, 0, 10, 100},
        {"zero field of view", 0, 1.5f, 10, 100},
    };
    for (const auto& c : cases) {
        tmMat4 out = filledWith(42);
        // Each case makes a divisor zero: far minus near, the aspect, or the tangent of half the
        // field of view.
        EXPECT_EQ(tmMat4PerspectiveProjection(&out, c.fovY, c.aspect, c.zNear, c.zFar), nullptr) << c.name;
        expectMatrixEq(out, filledWith(42), c.name);
    }
}

TEST(tmMat4, OrthographicProjectionOfTheDesignScreen) {
    tmMat4 out = filledWith(42);
    // Worked values: the x and y scales are 2 / (right - left) and 2 / (top - bottom), and the
    // depth scale is -2 / (1024 + 1024) = -0.0009765625. The translation -(right + left) / (right
    // - left) is -1 on x and y, and 0 on z because near and far are symmetric.
    EXPECT_EQ(tmMat4OrthographicProjection(&out, 0, 1136, 0, 640, -1024, 1024), &out);
    expectMatrixEq(
        out, matrixOf({2.0f / 1136, 0, 0, 0, 0, 2.0f / 640, 0, 0, 0, 0, -0.0009765625f, 0, -1, -1, 0, 1}));
}

TEST(tmMat4, LookAt) {
    const struct {
        const char* name;
        tmVec3 eye, center, up;
        tmMat4 view;
    } cases[] = {
        {"down the z axis",
         {0, 0, 5},
         {0, 0, 0},
         {0, 1, 0},
         matrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1})},
        {"down the x axis, unnormalised up",
         {5, 0, 0},
         {0, 0, 0},
         {0, 3, 0},
         matrixOf({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1})},
        {"from a shifted eye",
         {3, 4, 10},
         {3, 4, 0},
         {0, 1, 0},
         matrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -10, 1})},
    };
    // The second case gets the same rotation a unit up vector would give. Its forward (-1, 0, 0)
    // crossed with up yields side (0, 0, -1), and the rows are stored as side, up, then minus
    // forward. Translation is minus each row dotted with the eye, e.g. -(3, 4, 10) for the shifted
    // eye.
    for (const auto& c : cases) {
        tmMat4 out = filledWith(42);
        EXPECT_EQ(tmMat4LookAt(&out, &c.eye, &c.center, &c.up), &out) << c.name;
        expectMatrixEq(out, c.view, c.name);
    }
}

TEST(tmVec3, Normalize) {
    const struct {
        const char* name;
        tmVec3 in;
        tmVec3 out;
    } cases[] = {
        {"zero stays zero", {0, 0, 0}, {0, 0, 0}},
        {"three four five", {3, 0, 4}, {0.6f, 0, 0.8f}},
        {"already unit", {0, -1, 0}, {0, -1, 0}},
    };
    // In the zero case, normalizing must give zero rather than dividing by a zero length.
    for (const auto& c : cases) {
        tmVec3 out = {42, 42, 42};
        EXPECT_EQ(tmVec3Normalize(&out, &c.in), &out);
        EXPECT_FLOAT_EQ(out.x, c.out.x) << c.name;
        EXPECT_FLOAT_EQ(out.y, c.out.y) << c.name;
        EXPECT_FLOAT_EQ(out.z, c.out.z) << c.name;

        tmVec3 inPlace = c.in;
        tmVec3Normalize(&inPlace, &inPlace);
        EXPECT_FLOAT_EQ(inPlace.x, c.out.x) << c.name;
        EXPECT_FLOAT_EQ(inPlace.z, c.out.z) << c.name;
    }
}

TEST(tmVec3, LengthCrossAndSubtract) {
    const tmVec3 a = {1, 2, 3};
    const tmVec3 b = {4, 5, 6};
    const tmVec3 v = {3, 4, 12};
    // (3, 4, 12) gives 9 + 16 + 144 = 169, an exact square, so the length compares exactly to 13.
    EXPECT_EQ(tmVec3Length(&v), 13.0f);

    tmVec3 out;
    // (1, 2, 3) x (4, 5, 6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    expectVec3Eq(*tmVec3Cross(&out, &a, &b), -3, 6, -3, "cross");
    tmVec3 aliased = a;
    // A correct result here needs every component of the first operand read before any of them is
    // overwritten.
    expectVec3Eq(*tmVec3Cross(&aliased, &aliased, &b), -3, 6, -3, "cross into its first operand");
    expectVec3Eq(*tmVec3Subtract(&out, &a, &b), -3, -3, -3, "subtract");
}

TEST(tmVec3, TransformWithAndWithoutTheDivisionByW) {
    const tmMat4 scaleAndShift = matrixOf({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 6, 8, 2});
    tmMat4 identity;
    tmMat4Identity(&identity);
    const tmVec3 v = {1, 2, 3};
    tmVec3 out;

    // Treating v as (1, 2, 3, 1) gives x = 2 * 1 + 4 = 6, y = 2 * 2 + 6 = 10 and z = 2 * 3 + 8 =
    // 14. These two routines drop w, while TransformCoord divides by w = 2 to give (3, 5, 7).
    expectVec3Eq(*tmVec3Transform(&out, &v, &scaleAndShift), 6, 10, 14, "transform");
    expectVec3Eq(*tmVec3MultiplyMat4(&out, &v, &scaleAndShift), 6, 10, 14, "multiply");
    expectVec3Eq(*tmVec3TransformCoord(&out, &v, &scaleAndShift), 3, 5, 7, "coord, w = 2");
    expectVec3Eq(*tmVec3TransformCoord(&out, &v, &identity), 1, 2, 3, "coord, identity");

    const tmMat4 projective = matrixOf({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Element 3 feeds x into w, so w = 1 + 1 = 2 and the unscaled (1, 2, 3) halves to (0.5, 1,
    // 1.5).
    expectVec3Eq(*tmVec3TransformCoord(&out, &v, &projective), 0.5f, 1, 1.5f, "coord, w = x + 1");
}

TEST(tmVec4, MultiplyMat4SumsTheWeightedColumns) {
    const tmVec4 v = {1, 2, 3, 4};
    tmVec4 out;
    // The result is 1 * column 0 + 2 * column 1 + 3 * column 2 + 4 * column 3 of kCounting, e.g. x
    // = 1 + 10 + 27 + 52 = 90 and w = 4 + 16 + 36 + 64 = 120.
    EXPECT_EQ(tmVec4MultiplyMat4(&out, &v, &kCounting), &out);
    EXPECT_EQ(out.x, 90);
    EXPECT_EQ(out.y, 100);
    EXPECT_EQ(out.z, 110);
    EXPECT_EQ(out.w, 120);

    tmVec4 inPlace = v;
    // Working in place gives the same result, so each input component is read before the output is
    // written.
    tmVec4Transform(&inPlace, &inPlace, &kCounting);
    EXPECT_EQ(inPlace.x, 90);
    EXPECT_EQ(inPlace.w, 120);
}

}  // namespace
