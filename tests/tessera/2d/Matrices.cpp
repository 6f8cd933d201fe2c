/*
 * Builds matrices for tests: an identity, and a translation that writes x, y and z into elements
 * 12 to 14.
 */
#include "Matrices.h"

namespace testing_support {

tmMat4 identity() {
    tmMat4 matrix;
    tmMat4Identity(&matrix);
    return matrix;
}

tmMat4 translation(float x, float y, float z) {
    tmMat4 matrix = identity();
    matrix.mat[12] = x;
    matrix.mat[13] = y;
    matrix.mat[14] = z;
    return matrix;
}

}  // namespace testing_support
