#pragma once

#include <cstdint>
#include <cstring>

struct tmVec3;

// A 4x4 matrix, column-major: element 4 * column + row.
struct tmMat4 {
    float mat[16];
};

tmMat4* tmMat4Fill(tmMat4* out, const float* values);
tmMat4* tmMat4Identity(tmMat4* out);

// Inline, as every node's visit assigns and multiplies matrices.
inline tmMat4* tmMat4Assign(tmMat4* out, const tmMat4* m) {
    if (out != m) {
        *out = *m;
    }
    return out;
}

// out = m1 x m2; out may be m1 or m2.
// Each column of the product is the columns of m1 weighted by that column of
// m2, summed in column order, so it equals what the device's vector unit gives.
inline tmMat4* tmMat4Multiply(tmMat4* out, const tmMat4* m1, const tmMat4* m2) {
    const float* a = m1->mat;
    const float* b = m2->mat;
    tmMat4 product;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            product.mat[4 * column + row] = a[row] * b[4 * column] + a[4 + row] * b[4 * column + 1] +
                                            a[8 + row] * b[4 * column + 2] + a[12 + row] * b[4 * column + 3];
        }
    }
    *out = product;
    return out;
}

// Whether m is a 2-D affine transform with a depth of its own: elements 2, 3,
// 6, 7, 8, 9 and 11 zero (of either sign) and 15 one, so that it maps (x, y, z)
// to (m0 x + m4 y + m12, m1 x + m5 y + m13, m10 z + m14). Every node without a
// 3-D rotation has such a transform, and the fast paths below need one.
inline bool tmMat4IsAffine2D(const tmMat4* m) {
    uint64_t column0;
    uint64_t column1;
    uint64_t column2;
    uint32_t element11;
    uint32_t element15;
    std::memcpy(&column0, &m->mat[2], sizeof(column0));
    std::memcpy(&column1, &m->mat[6], sizeof(column1));
    std::memcpy(&column2, &m->mat[8], sizeof(column2));
    std::memcpy(&element11, &m->mat[11], sizeof(element11));
    std::memcpy(&element15, &m->mat[15], sizeof(element15));
    constexpr uint64_t kWithoutSigns = 0x7FFFFFFF7FFFFFFFull;
    constexpr uint32_t kOne = 0x3F800000u;
    return ((column0 | column1 | column2 | element11) & kWithoutSigns) == 0 && element15 == kOne;
}

// out = m1 x m2 for a 2-D affine m2 (tmMat4IsAffine2D); out may be m1 or m2.
// The terms that m2's zeros make zero are left out and the others summed in
// tmMat4Multiply's order, so the product is tmMat4Multiply's but for the sign
// of a zero.
inline tmMat4* tmMat4MultiplyAffine(tmMat4* out, const tmMat4* m1, const tmMat4* m2) {
    const float* a = m1->mat;
    const float* b = m2->mat;
    tmMat4 product;
    for (int row = 0; row < 4; ++row) {
        product.mat[row] = a[row] * b[0] + a[4 + row] * b[1];
        product.mat[4 + row] = a[row] * b[4] + a[4 + row] * b[5];
        product.mat[8 + row] = a[8 + row] * b[10];
        product.mat[12 + row] = a[row] * b[12] + a[4 + row] * b[13] + a[8 + row] * b[14] + a[12 + row];
    }
    *out = product;
    return out;
}

// Returns null and leaves out untouched when m is singular.
tmMat4* tmMat4Inverse(tmMat4* out, const tmMat4* m);
tmMat4* tmMat4RotationX(tmMat4* out, float radians);
tmMat4* tmMat4RotationY(tmMat4* out, float radians);
// Returns null and leaves out untouched when the depth range, the field of view
// or the aspect is degenerate.
tmMat4* tmMat4PerspectiveProjection(tmMat4* out, float fovY, float aspect, float zNear, float zFar);
tmMat4* tmMat4OrthographicProjection(tmMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
tmMat4* tmMat4LookAt(tmMat4* out, const tmVec3* eye, const tmVec3* center, const tmVec3* up);
