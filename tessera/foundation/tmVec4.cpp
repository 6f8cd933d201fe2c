/*
 * Fills four-component vectors and multiplies them by a column-major tmMat4; tmVec4Transform is
 * another name for that multiply.
 */
#include "tessera/foundation/tmVec4.h"

tmVec4* tmVec4Fill(tmVec4* out, float x, float y, float z, float w) {
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

// The columns weighted by the vector's components, summed column by column.
tmVec4* tmVec4MultiplyMat4(tmVec4* out, const tmVec4* v, const tmMat4* m) {
    const float* c = m->mat;
    // Copied first so out may be v itself, as tmVec3TransformCoord passes it.
    const tmVec4 in = *v;
    out->x = c[0] * in.x + c[4] * in.y + c[8] * in.z + c[12] * in.w;
    out->y = c[1] * in.x + c[5] * in.y + c[9] * in.z + c[13] * in.w;
    out->z = c[2] * in.x + c[6] * in.y + c[10] * in.z + c[14] * in.w;
    out->w = c[3] * in.x + c[7] * in.y + c[11] * in.z + c[15] * in.w;
    return out;
}

tmVec4* tmVec4Transform(tmVec4* out, const tmVec4* v, const tmMat4* m) {
    return tmVec4MultiplyMat4(out, v, m);
}
