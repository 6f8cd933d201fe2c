#include "tessera/2d/Blink.h"

#include <cmath>

#include "tessera/2d/Node.h"
#include "tessera/foundation/Log.h"

namespace tessera {

Blink* Blink::create(float duration, int blinks) {
    return autoreleased(new Blink(duration, blinks));
}

Blink::Blink(float duration, int blinks) : ActionInterval(duration), _times(blinks) {
    if (blinks < 0) {
        log("Blink: a negative blink count (%d) counts as no blinks", blinks);
        _times = 0;
    }
}

Blink* Blink::reverse() {
    return create(_duration, _times);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _savedVisibility = target->isVisible();
}

void Blink::stop() {
    // A repeat stops its finished inner action and then again when it is
    // stopped itself; by then the target is gone.
    if (_target != nullptr) {
        _target->setVisible(_savedVisibility);
    }
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (_target == nullptr || isDone()) {
        return;
    }
    float slice = 1.0f / static_cast<float>(_times);
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice * 0.5f);
}

}  // namespace tessera
