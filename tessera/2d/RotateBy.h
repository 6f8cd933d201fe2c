#pragma once

#include "tessera/2d/ActionInterval.h"
#include "tessera/foundation/tmVec3.h"

namespace tessera {

// Turns its target by an angle in degrees, clockwise: both rotation skews, or
// the three axes of the 3-D form.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    static RotateBy* create(float duration, float angleX, float angleY);
    static RotateBy* create(float duration, const tmVec3& angle3D);

    RotateBy* reverse() override;
    RotateBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float angleX, float angleY);
    RotateBy(float duration, const tmVec3& angle3D);

    float _deltaAngleX = 0.0f;
    float _startAngleX = 0.0f;
    float _deltaAngleY = 0.0f;
    float _startAngleY = 0.0f;
    bool _is3D = false;
    tmVec3 _deltaAngle3D{};
    tmVec3 _startAngle3D{};
};

}  // namespace tessera
