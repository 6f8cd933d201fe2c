/*
 * Turns a node by a delta: startWithTarget records the target's current angles, and update sets
 * start plus delta times progress, on the two rotation skews or on the three axes when made with a
 * vector. reverse and clone build a new action of the same form.
 */
#include "tessera/2d/RotateBy.h"

#include "tessera/2d/Node.h"

namespace tessera {

RotateBy* RotateBy::create(float duration, float angle) {
    // One angle turns both skews alike.
    return create(duration, angle, angle);
}

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    return autoreleased(new RotateBy(duration, angleX, angleY));
}

RotateBy* RotateBy::create(float duration, const tmVec3& angle3D) {
    return autoreleased(new RotateBy(duration, angle3D));
}

RotateBy::RotateBy(float duration, float angleX, float angleY)
    : ActionInterval(duration), _deltaAngleX(angleX), _deltaAngleY(angleY) {}

RotateBy::RotateBy(float duration, const tmVec3& angle3D)
    : ActionInterval(duration), _is3D(true), _deltaAngle3D(angle3D) {}

RotateBy* RotateBy::reverse() {
    if (_is3D) {
        // The negated delta turns back from wherever the reverse starts.
        return create(_duration, tmVec3{-_deltaAngle3D.x, -_deltaAngle3D.y, -_deltaAngle3D.z});
    }
    return create(_duration, -_deltaAngleX, -_deltaAngleY);
}

RotateBy* RotateBy::clone() const {
    if (_is3D) {
        return create(_duration, _deltaAngle3D);
    }
    return create(_duration, _deltaAngleX, _deltaAngleY);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_is3D) {
        // Read at each start, so reruns turn on from the current angle.
        _startAngle3D = target->getRotation3D();
    } else {
        _startAngleX = target->getRotationSkewX();
        _startAngleY = target->getRotationSkewY();
    }
}

// From a start of 30 and a delta of 90, t = 0.5 sets 75 and t = 1 sets 120.
void RotateBy::update(float t) {
    if (_target == nullptr) {
        return;
    }
    if (_is3D) {
        _target->setRotation3D(tmVec3{_startAngle3D.x + _deltaAngle3D.x * t,
                                      _startAngle3D.y + _deltaAngle3D.y * t,
                                      _startAngle3D.z + _deltaAngle3D.z * t});
    } else {
        _target->setRotationSkewX(_startAngleX + _deltaAngleX * t);
        _target->setRotationSkewY(_startAngleY + _deltaAngleY * t);
    }
}

}  // namespace tessera
