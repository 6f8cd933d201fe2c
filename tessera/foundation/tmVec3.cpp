/*
 * Basic three-component vector operations, each writing its out parameter and returning it;
 * tmVec3TransformCoord goes through tmVec4 to apply a full projective transform.
 */
#include "tessera/foundation/tmVec3.h"

#include <cmath>

#include "tessera/foundation/tmVec4.h"

tmVec3* tmVec3Fill(tmVec3* out, float x, float y, float z) {
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

float tmVec3Length(const tmVec3* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

tmVec3* tmVec3Normalize(tmVec3* out, const tmVec3* v) {
    // Only an exact zero vector is passed through unchanged; otherwise its length of 0 would give
    // an infinite reciprocal.
    if (v->x == 0.0f && v->y == 0.0f && v->z == 0.0f) {
        return tmVec3Assign(out, v);
    }
    const float inverseLength = 1.0f / tmVec3Length(v);
    out->x = v->x * inverseLength;
    out->y = v->y * inverseLength;
    out->z = v->z * inverseLength;
    return out;
}

tmVec3* tmVec3Assign(tmVec3* out, const tmVec3* v) {
    if (out != v) {
        *out = *v;
    }
    return out;
}

tmVec3* tmVec3Cross(tmVec3* out, const tmVec3* a, const tmVec3* b) {
    // Built in a local first so out may alias a or b.
    const tmVec3 result = {
        a->y * b->z - a->z * b->y,
        a->z * b->x - a->x * b->z,
        a->x * b->y - a->y * b->x,
    };
    *out = result;
    return out;
}

tmVec3* tmVec3Subtract(tmVec3* out, const tmVec3* a, const tmVec3* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    return out;
}

tmVec3* tmVec3TransformCoord(tmVec3* out, const tmVec3* v, const tmMat4* m) {
    tmVec4 homogeneous;
    tmVec4Fill(&homogeneous, v->x, v->y, v->z, 1.0f);
    tmVec4Transform(&homogeneous, &homogeneous, m);
    // A perspective matrix leaves w = -z, so a point at z = -2 has every component halved.
    out->x = homogeneous.x / homogeneous.w;
    out->y = homogeneous.y / homogeneous.w;
    out->z = homogeneous.z / homogeneous.w;
    return out;
}
