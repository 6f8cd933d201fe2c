/*
 * Base defaults: done at once, with empty step and update. Stop clears the target but keeps the
 * start target, by which the action manager finds the action's record.
 */
#include "tessera/2d/Action.h"

namespace tessera {

std::string Action::description() const {
    return "<Action | Tag = " + std::to_string(_tag);
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _startTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float dt) {
    (void)dt;
}

void Action::update(float t) {
    (void)t;
}

}  // namespace tessera
