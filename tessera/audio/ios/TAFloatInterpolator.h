#pragma once

namespace TesseraAudio {

// A curve from a start value to an end value over t from 0 to 1.
class TAFloatInterpolator {
public:
    enum InterpolationType { kIT_Linear = 0, kIT_SCurve = 1, kIT_Exponential = 2 };

    TAFloatInterpolator(int interpolationType, float startValue, float endValue);

    // The end value from t = 1 on, and for a t that is not a number.
    float interpolate(float t) const;

    float start() const { return _start; }
    void setStart(float start) { _start = start; }
    float end() const { return _end; }
    void setEnd(float end) { _end = end; }
    int interpolationType() const { return _interpolationType; }
    void setInterpolationType(int type) { _interpolationType = type; }

private:
    float exponential(float t) const;

    float _start;
    float _end;
    int _interpolationType;
};

}  // namespace TesseraAudio
