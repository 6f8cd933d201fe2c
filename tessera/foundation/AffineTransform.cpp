/*
 * Applies, composes and inverts 2-D affine transforms held as six floats, and extracts one from a
 * 4x4 matrix. Point mapping is the base: a rectangle is mapped by transforming its corners.
 */
#include "tessera/foundation/AffineTransform.h"

#include <algorithm>

namespace tessera {

Vec2 pointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

// Example: a 90-degree turn (a 0, b 1, c -1, d 0) maps rect (0, 0, 2, 1) to corners (0,0), (0,2),
// (-1,0) and (-1,2), giving Rect(-1, 0, 1, 2).
Rect rectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    const float left = rect.getMinX();
    const float bottom = rect.getMinY();
    const float right = rect.getMaxX();
    const float top = rect.getMaxY();

    const Vec2 bottomLeft = pointApplyAffineTransform(Vec2(left, bottom), t);
    const Vec2 bottomRight = pointApplyAffineTransform(Vec2(right, bottom), t);
    const Vec2 topLeft = pointApplyAffineTransform(Vec2(left, top), t);
    const Vec2 topRight = pointApplyAffineTransform(Vec2(right, top), t);

    const float minX = std::min({bottomLeft.x, bottomRight.x, topLeft.x, topRight.x});
    const float maxX = std::max({bottomLeft.x, bottomRight.x, topLeft.x, topRight.x});
    const float minY = std::min({bottomLeft.y, bottomRight.y, topLeft.y, topRight.y});
    const float maxY = std::max({bottomLeft.y, bottomRight.y, topLeft.y, topRight.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // Row-vector product t1 * t2: a point goes through t1's linear part and translation, then
    // through t2's, so t2's translation is added unscaled.
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform affineTransformInvert(const AffineTransform& t) {
    // k is the reciprocal determinant; the new translation is minus the inverse linear part
    // applied to (tx, ty).
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return {
        k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

AffineTransform affineTransformFromMat4(const tmMat4& m) {
    return {m.mat[0], m.mat[1], m.mat[4], m.mat[5], m.mat[12], m.mat[13]};
}

}  // namespace tessera
