/*
 * Declares the four-component vector used for homogeneous coordinates and its fill and
 * matrix-multiply functions.
 */
#pragma once

#include "tessera/foundation/tmMat4.h"

struct tmVec4 {
    float x;
    float y;
    float z;
    float w;
};

tmVec4* tmVec4Fill(tmVec4* out, float x, float y, float z, float w);
// out = m x v
tmVec4* tmVec4MultiplyMat4(tmVec4* out, const tmVec4* v, const tmMat4* m);
tmVec4* tmVec4Transform(tmVec4* out, const tmVec4* v, const tmMat4* m);
