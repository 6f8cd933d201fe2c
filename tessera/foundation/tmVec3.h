#pragma once

#include "tessera/foundation/tmMat4.h"

struct tmVec3 {
    float x;
    float y;
    float z;
};

tmVec3* tmVec3Fill(tmVec3* out, float x, float y, float z);
float tmVec3Length(const tmVec3* v);
// A zero vector stays zero.
tmVec3* tmVec3Normalize(tmVec3* out, const tmVec3* v);
tmVec3* tmVec3Assign(tmVec3* out, const tmVec3* v);
tmVec3* tmVec3Cross(tmVec3* out, const tmVec3* a, const tmVec3* b);
tmVec3* tmVec3Subtract(tmVec3* out, const tmVec3* a, const tmVec3* b);
// (x, y, z, 1) transformed by m, with no division by w.
tmVec3* tmVec3MultiplyMat4(tmVec3* out, const tmVec3* v, const tmMat4* m);
tmVec3* tmVec3Transform(tmVec3* out, const tmVec3* v, const tmMat4* m);
// (x, y, z, 1) transformed by m, then divided by the resulting w, which is not
// checked for 0.
tmVec3* tmVec3TransformCoord(tmVec3* out, const tmVec3* v, const tmMat4* m);
