/*
 * Records a finger's points as events arrive; getLocation converts the current point through the
 * director on each call.
 */
#include "tessera/foundation/Touch.h"

#include "tessera/foundation/Director.h"

namespace tessera {

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    // Before the second call the previous point is _point's initial value, not the start point.
    _prevPoint = _point;
    _point = Vec2(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(_point);
}

}  // namespace tessera
