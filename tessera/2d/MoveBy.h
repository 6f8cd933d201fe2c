#pragma once

#include "tessera/2d/ActionInterval.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

// Moves its target by a distance in points. Whatever else moves the target
// meanwhile stays in effect, so moves running side by side add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    MoveBy* reverse() override;
    MoveBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta);

    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

}  // namespace tessera
