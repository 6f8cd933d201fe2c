#pragma once

#include "tessera/2d/ActionInterval.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

// Moves its target by a distance in points along a number of parabolic hops
// of the given height above the straight path. Like a move, it leaves in
// effect whatever else moves the target meanwhile.
class JumpBy : public ActionInterval {
public:
    // A negative jump count is logged and counts as 0: a straight move.
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    JumpBy* reverse() override;
    JumpBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, int jumps);

    Vec2 _startPosition;
    Vec2 _delta;
    float _height;
    int _jumps;
    Vec2 _previousPosition;
};

}  // namespace tessera
