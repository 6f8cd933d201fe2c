/*
 * Instant callback action: update ignores t and runs execute, which calls the stored callable only
 * when one is set; reverse equals clone.
 */
#include "tessera/2d/CallFunc.h"

namespace tessera {

CallFunc* CallFunc::create(const std::function<void()>& callable) {
    auto* action = new CallFunc();
    action->_callable = callable;
    return autoreleased(action);
}

void CallFunc::update(float t) {
    (void)t;
    execute();
}

CallFunc* CallFunc::reverse() {
    return clone();
}

CallFunc* CallFunc::clone() const {
    return create(_callable);
}

void CallFunc::execute() {
    if (_callable) {
        _callable();
    }
}

}  // namespace tessera
