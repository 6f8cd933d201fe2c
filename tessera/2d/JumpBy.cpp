/*
 * Implements JumpBy's motion: startWithTarget records where the target stands, and each update
 * recomputes the position from that start plus the straight share of the delta and a hop height.
 */
#include "tessera/2d/JumpBy.h"

#include <cmath>

#include "tessera/2d/Node.h"
#include "tessera/foundation/Log.h"

namespace tessera {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

JumpBy::JumpBy(float duration, const Vec2& delta, float height, int jumps)
    : ActionInterval(duration), _delta(delta), _height(height), _jumps(jumps) {
    if (jumps < 0) {
        log("JumpBy: a negative jump count (%d) counts as no jumps", jumps);
        _jumps = 0;
    }
}

JumpBy* JumpBy::reverse() {
    return create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps);
}

JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    // Equal at the start, so the first update sees no outside movement.
    _previousPosition = _startPosition;
}

void JumpBy::update(float t) {
    if (_target == nullptr) {
        return;
    }
    // Example: 2 jumps at t = 0.25 give hop 0.5 and the full height above the path; at t = 0.5 and
    // t = 1 hop is 0, back on the path.
    float hop = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    float y = _height * 4.0f * hop * (1.0f - hop) + _delta.y * t;
    float x = _delta.x * t;

    const Vec2& current = _target->getPosition();
    // Shifts the start by whatever moved the target since the last update.
    _startPosition = _startPosition + (current - _previousPosition);
    Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

}  // namespace tessera
