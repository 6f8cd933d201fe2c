#pragma once

#include "tessera/audio/ios/TAFloatInterpolator.h"
#include "tessera/foundation/Ref.h"

namespace TesseraAudio {

// Moves one property of its target (a volume, gain, pan or pitch) along a
// curve, step by step: modify(t) for t from 0 to 1. At the end the target
// can be stopped. Keeps its target. This base moves nothing; each subclass
// names the property and the kind of target it takes.
class TAPropertyModifier {
public:
    TAPropertyModifier(tessera::Ref* target, int interpolationType, float startValue, float endValue);
    virtual ~TAPropertyModifier();
    TAPropertyModifier(const TAPropertyModifier&) = delete;
    TAPropertyModifier& operator=(const TAPropertyModifier&) = delete;

    // Below 1 the curve's value; from 1 on the end value, then the stop.
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float startValue);
    float endValue() const { return _endValue; }
    void setEndValue(float endValue);
    int interpolationType() const { return _interpolator.interpolationType(); }
    void setInterpolationType(int type) { _interpolator.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }

protected:
    virtual void setTargetProperty(float) {}
    virtual void stopTarget() {}

    tessera::Ref* target() const { return _target; }

private:
    TAFloatInterpolator _interpolator;
    float _startValue;
    float _endValue;
    tessera::Ref* const _target;
    bool _stopTargetWhenComplete = false;
};

// A modifier of one kind of target: `setProperty` is the target's setter
// that it drives, `stop` what stops the target.
template <class Target, auto setProperty, auto stop>
class TAPropertyModifierOf : public TAPropertyModifier {
public:
    TAPropertyModifierOf(Target* target, int interpolationType, float startValue, float endValue)
        : TAPropertyModifier(target, interpolationType, startValue, endValue) {}

protected:
    void setTargetProperty(float value) override { (typedTarget()->*setProperty)(value); }
    void stopTarget() override { (typedTarget()->*stop)(); }

private:
    Target* typedTarget() const { return static_cast<Target*>(target()); }
};

}  // namespace TesseraAudio
