/*
 * Turns frame deltas into clamped progress for update. The first step after a start shows progress
 * 0 and ignores its delta, so a 1-second action stepped by 0.5 shows 0, then 0.5, then 1.
 */
#include "tessera/2d/ActionInterval.h"

#include <algorithm>
#include <cfloat>

namespace tessera {

ActionInterval::ActionInterval(float duration) {
    _duration = duration == 0.0f ? FLT_EPSILON : duration;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // The max guards against a duration of 0 kept by the default constructor.
    float progress = _elapsed / std::max(_duration, FLT_EPSILON);
    update(std::clamp(progress, 0.0f, 1.0f));
}

}  // namespace tessera
