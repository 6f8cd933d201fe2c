/*
 * Moves a node by a fixed distance over the action's duration. update shifts its start point by
 * whatever moved the target since the previous step, so other movements stay in effect.
 */
#include "tessera/2d/MoveBy.h"

#include "tessera/2d/Node.h"

namespace tessera {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _positionDelta(delta) {}

MoveBy* MoveBy::reverse() {
    return create(_duration, Vec2(-_positionDelta.x, -_positionDelta.y));
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _positionDelta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void MoveBy::update(float t) {
    if (_target == nullptr) {
        return;
    }
    const Vec2& current = _target->getPosition();
    // Example: start (0, 0), delta (100, 0). At t = 0.5 the target goes to (50, 0). If something
    // then moves it to (50, 10), then at t = 1 the start becomes (0, 10) and the target ends at
    // (100, 10).
    _startPosition = _startPosition + (current - _previousPosition);
    Vec2 position = _startPosition + _positionDelta * t;
    _target->setPosition(position);
    _previousPosition = position;
}

}  // namespace tessera
