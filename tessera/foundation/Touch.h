#pragma once

#include "tessera/foundation/Ref.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

// One finger, from its beginning to its end. Points are in design coordinates
// with the origin at the top left, y downwards, as the GL view stores them.
class Touch : public Ref {
public:
    Touch() = default;

    // The first call also fixes the start point.
    void setTouchInfo(int id, float x, float y);

    int getId() const { return _id; }
    // The current point in the scene's coordinates: origin at the bottom left.
    Vec2 getLocation() const;
    // The stored points, still with y downwards.
    const Vec2& getStartPoint() const { return _startPoint; }
    const Vec2& getPoint() const { return _point; }
    const Vec2& getPreviousPoint() const { return _prevPoint; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

}  // namespace tessera
