/*
 * Target-aware callback action: create copies the callable, clone and reverse both build a new
 * action with it, and execute hands it _target.
 */
#include "tessera/2d/CallFuncN.h"

namespace tessera {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& callable) {
    auto* action = new CallFuncN();
    action->_callableWithTarget = callable;
    return autoreleased(action);
}

CallFuncN* CallFuncN::reverse() {
    return clone();
}

CallFuncN* CallFuncN::clone() const {
    return create(_callableWithTarget);
}

void CallFuncN::execute() {
    if (_callableWithTarget) {
        _callableWithTarget(_target);
    }
}

}  // namespace tessera
