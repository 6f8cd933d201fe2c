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
// (x, y, z, 1) transformed by m, with no division by w. Inline, as the
// renderer transforms every vertex it draws.
inline tmVec3* tmVec3MultiplyMat4(tmVec3* out, const tmVec3* v, const tmMat4* m) {
    const float* c = m->mat;
    const tmVec3 in = *v;
    out->x = c[0] * in.x + c[4] * in.y + c[8] * in.z + c[12];
    out->y = c[1] * in.x + c[5] * in.y + c[9] * in.z + c[13];
    out->z = c[2] * in.x + c[6] * in.y + c[10] * in.z + c[14];
    return out;
}

inline tmVec3* tmVec3Transform(tmVec3* out, const tmVec3* v, const tmMat4* m) {
    return tmVec3MultiplyMat4(out, v, m);
}

// (x, y, z, 1) transformed by m, then divided by the resulting w, which is not
// checked for 0.
tmVec3* tmVec3TransformCoord(tmVec3* out, const tmVec3* v, const tmMat4* m);
