/*
 * JumpTo reuses JumpBy's motion and only turns its stored position into a delta when it starts.
 */
#include "tessera/2d/JumpTo.h"

namespace tessera {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

JumpBy* JumpTo::reverse() {
    return nullptr;
}

JumpTo* JumpTo::clone() const {
    return create(_duration, _delta, _height, _jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the base call first for _startPosition. Example: position (100, 50) from (40, 10)
    // gives delta (60, 40).
    _delta = _delta - _startPosition;
}

}  // namespace tessera
