#pragma once

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Scales its target to a factor on all three axes.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);

    // Not supported: null.
    ScaleTo* reverse() override;
    ScaleTo* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float scale);

    float _startScaleX = 0.0f;
    float _startScaleY = 0.0f;
    float _startScaleZ = 0.0f;
    float _endScaleX;
    float _endScaleY;
    float _endScaleZ;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

}  // namespace tessera
