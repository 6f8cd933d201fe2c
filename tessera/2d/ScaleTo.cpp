/*
 * ScaleTo records the target's scale on each axis in startWithTarget and then interpolates
 * linearly towards one end factor as update receives progress t. Because the start is read when
 * the action starts, running it on another node begins from that node's scale.
 */
#include "tessera/2d/ScaleTo.h"

#include "tessera/2d/Node.h"

namespace tessera {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale));
}

ScaleTo::ScaleTo(float duration, float scale)
    : ActionInterval(duration), _endScaleX(scale), _endScaleY(scale), _endScaleZ(scale) {}

ScaleTo* ScaleTo::reverse() {
    return nullptr;
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endScaleX);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
    if (_target == nullptr) {
        return;
    }
    // Example: a start of 1 and an end of 3 give a delta of 2, so t = 0.5 sets 1 + 2 * 0.5 = 2.
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

}  // namespace tessera
