/*
 * Steps one property of a retained target along an interpolator's curve. The base hands each value
 * to a virtual setter that subclasses override.
 */
#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

TAPropertyModifier::TAPropertyModifier(tessera::Ref* target, int interpolationType, float startValue,
                                       float endValue)
    : _interpolator(interpolationType, startValue, endValue),
      _startValue(startValue),
      _endValue(endValue),
      _target(target) {
    // Balanced by the release in the destructor, so the target outlives the modifier.
    _target->retain();
}

TAPropertyModifier::~TAPropertyModifier() {
    _target->release();
}

void TAPropertyModifier::modify(float t) {
    if (t < 1.0f) {
        setTargetProperty(_interpolator.interpolate(t));
        return;
    }
    // At t of 1 or more the exact end value is set, whatever the curve gives, and only then the
    // optional stop.
    setTargetProperty(_endValue);
    if (_stopTargetWhenComplete) {
        stopTarget();
    }
}

void TAPropertyModifier::setStartValue(float startValue) {
    _startValue = startValue;
    _interpolator.setStart(startValue);
}

void TAPropertyModifier::setEndValue(float endValue) {
    _endValue = endValue;
    _interpolator.setEnd(endValue);
}

}  // namespace TesseraAudio
