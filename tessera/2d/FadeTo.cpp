/*
 * startFade picks the end opacity, update interpolates toward it, and the destructor releases the
 * original fade that a reverse retains.
 */
#include "tessera/2d/FadeTo.h"

#include "tessera/2d/Node.h"

namespace tessera {

FadeTo::~FadeTo() {
    if (_reverseAction != nullptr) {
        _reverseAction->release();
    }
}

void FadeTo::startFade(Node* target, uint8_t ownToOpacity) {
    ActionInterval::startWithTarget(target);
    // A reverse ends where its original began: a fade-out started at 180 and then reversed fades
    // back to 180.
    _toOpacity = _reverseAction != nullptr ? _reverseAction->_fromOpacity : ownToOpacity;
    _fromOpacity = target->getOpacity();
}

FadeTo* FadeTo::becomeOriginalOf(FadeTo* fade) {
    retain();
    fade->_reverseAction = this;
    return fade;
}

void FadeTo::update(float t) {
    if (_target == nullptr) {
        return;
    }
    // Single precision, truncated toward zero.
    float opacity = static_cast<float>(_fromOpacity) + static_cast<float>(_toOpacity - _fromOpacity) * t;
    _target->setOpacity(static_cast<uint8_t>(opacity));
}

}  // namespace tessera
