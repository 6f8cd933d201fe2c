/*
 * Runs an interval action in cycles: step advances it, and once it is done restarts it on the
 * target and replays the time that ran past its end. The inner action is retained for the
 * wrapper's lifetime.
 */
#include "tessera/2d/RepeatForever.h"

namespace tessera {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (action == nullptr) {
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* action) : _innerAction(action) {
    action->retain();
}

RepeatForever::~RepeatForever() {
    _innerAction->release();
}

RepeatForever* RepeatForever::reverse() {
    return create(_innerAction->reverse());
}

RepeatForever* RepeatForever::clone() const {
    return create(_innerAction->clone());
}

bool RepeatForever::isDone() const {
    return false;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        // A cycle of 1 s at an elapsed time of 1.25 s leaves 0.25 s, which the restarted cycle
        // begins with; it is read before the restart.
        float overrun = _innerAction->getElapsed() - _innerAction->getDuration();
        _innerAction->startWithTarget(_target);
        // The first step shows the start state and counts no time.
        _innerAction->step(0.0f);
        _innerAction->step(overrun);
    }
}

}  // namespace tessera
