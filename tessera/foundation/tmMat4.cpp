/*
 * Builds and combines 4x4 column-major matrices: identity, inverse via the adjugate, rotations
 * about X and Y, perspective and orthographic projections, and a look-at view. Each function
 * writes its out parameter and returns it so calls can nest; the inverse and perspective builders
 * return null instead when the input is degenerate.
 */
#include "tessera/foundation/tmMat4.h"

#include <cmath>
#include <cstring>

#include "tessera/foundation/MathUtil.h"
#include "tessera/foundation/tmVec3.h"

namespace {

// Clears all 16 elements; identity and both projections start from it.
tmMat4* fillZero(tmMat4* out) {
    std::memset(out->mat, 0, sizeof(out->mat));
    return out;
}

// Elements 12 to 14 are the fourth column, the translation part in column-major order.
tmMat4* fillTranslation(tmMat4* out, float x, float y, float z) {
    tmMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

// The classical adjugate: element i is the cofactor that lands at element i of the inverse.
void computeAdjugate(const float* m, float* c) {
    // Each entry is a signed 3x3 minor: c[0], for instance, is the determinant of m without row 0
    // and column 0, which is 1 for the identity.
    c[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    c[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    c[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    c[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    c[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    c[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    c[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    c[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    c[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    c[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    c[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    c[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    c[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    c[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    c[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    c[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}

}  // namespace

tmMat4* tmMat4Fill(tmMat4* out, const float* values) {
    std::memcpy(out->mat, values, sizeof(out->mat));
    return out;
}

tmMat4* tmMat4Identity(tmMat4* out) {
    fillZero(out);
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

tmMat4* tmMat4Inverse(tmMat4* out, const tmMat4* m) {
    float cofactors[16];
    computeAdjugate(m->mat, cofactors);
    const float* in = m->mat;
    // Expands along column 0: each of its elements times its own cofactor, which the adjugate
    // stores transposed at elements 0, 4, 8 and 12.
    const float determinant =
        in[0] * cofactors[0] + in[1] * cofactors[4] + in[2] * cofactors[8] + in[3] * cofactors[12];
    // Only an exact zero is rejected; a nearly singular matrix is still inverted.
    if (determinant == 0.0f) {
        return nullptr;
    }
    // The reciprocal is taken in double and each entry rounded back to float once.
    const double inverseDeterminant = 1.0 / determinant;
    for (int i = 0; i < 16; ++i) {
        out->mat[i] = static_cast<float>(cofactors[i] * inverseDeterminant);
    }
    return out;
}

tmMat4* tmMat4RotationX(tmMat4* out, float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    tmMat4Identity(out);
    // Column 1 becomes (0, cos, sin), so a quarter turn sends the y axis to (0, 0, 1).
    out->mat[5] = cosine;
    out->mat[6] = sine;
    out->mat[9] = -sine;
    out->mat[10] = cosine;
    return out;
}

tmMat4* tmMat4RotationY(tmMat4* out, float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    tmMat4Identity(out);
    out->mat[0] = cosine;
    // Column 0 becomes (cos, 0, -sin), so a quarter turn sends the x axis to (0, 0, -1).
    out->mat[2] = -sine;
    out->mat[8] = sine;
    out->mat[10] = cosine;
    return out;
}

tmMat4* tmMat4PerspectiveProjection(tmMat4* out, float fovY, float aspect, float zNear, float zFar) {
    // Half the vertical field of view, so cotangent is the focal scale: fovY 90 gives a half angle
    // of 45 degrees and a cotangent of 1.
    const float radians = tessera::degreesToRadians(fovY * 0.5f);
    const double sine = std::sin(static_cast<double>(radians));
    const double cosine = std::cos(static_cast<double>(radians));
    const float depth = zFar - zNear;
    // Checked before out is touched, so a rejected call leaves it as it was.
    if (depth == 0.0f || sine == 0.0 || aspect == 0.0f) {
        return nullptr;
    }
    const double cotangent = cosine / sine;
    fillZero(out);
    out->mat[0] = static_cast<float>(cotangent / aspect);
    out->mat[5] = static_cast<float>(cotangent);
    out->mat[10] = -(zNear + zFar) / depth;
    // Element 11, row 3 of column 2, copies -z into w, which sets up the perspective divide.
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / depth;
    return out;
}

tmMat4* tmMat4OrthographicProjection(tmMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal) {
    fillZero(out);
    // Maps left..right onto -1..1: left 0 and right 200 give a scale of 0.01 and, below, an offset
    // of -1.
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    // The depth axis is negated, so an eye-space z of -nearVal maps to -1 and -farVal to 1.
    out->mat[10] = -2.0f / (farVal - nearVal);
    out->mat[12] = -(right + left) / (right - left);
    out->mat[13] = -(top + bottom) / (top - bottom);
    out->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
    out->mat[15] = 1.0f;
    return out;
}

tmMat4* tmMat4LookAt(tmMat4* out, const tmVec3* eye, const tmVec3* center, const tmVec3* up) {
    tmVec3 forward;
    // forward points from eye to center; side is forward x up and trueUp is side x forward, so the
    // three are orthonormal when up is not parallel to forward.
    tmVec3Normalize(&forward, tmVec3Subtract(&forward, center, eye));
    tmVec3 upNormalized;
    tmVec3Normalize(&upNormalized, up);
    tmVec3 side;
    tmVec3Normalize(&side, tmVec3Cross(&side, &forward, &upNormalized));
    tmVec3 trueUp;
    tmVec3Cross(&trueUp, &side, &forward);

    tmMat4 view;
    tmMat4Identity(&view);
    // The basis goes into rows, not columns, so view is the transpose of the camera's rotation,
    // with -forward as the third row so the camera looks down -z.
    view.mat[0] = side.x;
    view.mat[4] = side.y;
    view.mat[8] = side.z;
    view.mat[1] = trueUp.x;
    view.mat[5] = trueUp.y;
    view.mat[9] = trueUp.z;
    view.mat[2] = -forward.x;
    view.mat[6] = -forward.y;
    view.mat[10] = -forward.z;

    tmMat4 translation;
    fillTranslation(&translation, -eye->x, -eye->y, -eye->z);
    // The translation applies first, moving eye to the origin, and view then rotates.
    return tmMat4Multiply(out, &view, &translation);
}
