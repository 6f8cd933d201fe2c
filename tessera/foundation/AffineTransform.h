#pragma once

#include "tessera/foundation/Rect.h"
#include "tessera/foundation/Vec2.h"
#include "tessera/foundation/tmMat4.h"

namespace tessera {

// x' = a x + c y + tx, y' = b x + d y + ty
struct AffineTransform {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

// Computed in double precision, rounded to float at the end.
Vec2 pointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The axis-aligned bounding box of the four transformed corners.
Rect rectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// t1 first, then t2.
AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// A singular transform gives infinities or NaN, as the determinant is not checked.
AffineTransform affineTransformInvert(const AffineTransform& t);
// The 2-D part of a matrix: elements 0, 1, 4, 5, 12 and 13.
AffineTransform affineTransformFromMat4(const tmMat4& m);

}  // namespace tessera
