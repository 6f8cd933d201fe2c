#pragma once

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
