/*
 * A MoveBy whose distance is worked out when it starts, from the target's position at that moment
 * to the end point.
 */
#include "tessera/2d/MoveTo.h"

#include "tessera/2d/Node.h"

namespace tessera {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo::MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2::ZERO), _endPosition(position) {}

MoveTo* MoveTo::clone() const {
    return create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // This replaces the zero delta given at construction; the inherited reverse negates this
    // value.
    _positionDelta = _endPosition - target->getPosition();
}

}  // namespace tessera
