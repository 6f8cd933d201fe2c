/*
 * Evaluates linear, S-curve and exponential easing between a start and an end value for t from 0
 * to 1.
 */
#include "tessera/audio/ios/TAFloatInterpolator.h"

#include <algorithm>
#include <cmath>

namespace TesseraAudio {

TAFloatInterpolator::TAFloatInterpolator(int interpolationType, float startValue, float endValue)
    : _start(startValue), _end(endValue), _interpolationType(interpolationType) {}

float TAFloatInterpolator::interpolate(float t) const {
    // Written as not-less-than so that a t that is not a number, as well as a t of 1 or more,
    // gives the end value.
    if (!(t < 1.0f)) {
        return _end;
    }
    switch (_interpolationType) {
        case kIT_Linear:
            return _start + t * (_end - _start);
        case kIT_SCurve: {
            // Flat at both ends: t = 0.25 gives 0.0625 × 2.5 = 0.15625 of the way, and t = 0.5
            // gives 0.5.
            const float eased = t * t * (3.0f - 2.0f * t);
            return _start + eased * (_end - _start);
        }
        case kIT_Exponential:
            return exponential(t);
        default:
            return 0.0f;
    }
}

float TAFloatInterpolator::exponential(float t) const {
    if (_end > _start) {
        if (t == 0.0f) {
            return _start;
        }
        // The curve dips just below 0 for t under about 0.0034; a gain
        // faded up from 0 would go negative, which OpenAL refuses.
        const float rise = std::max(0.0f, std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f);
        // At t = 0.5 the rise is 2^-5 − 0.001 = 0.03025 of the way; just below t = 1 it stays
        // 0.001 short, which the t ≥ 1 case of interpolate closes.
        return _start + rise * (_end - _start);
    }
    // Falling or flat: fast first and slow last; t = 0.1 already gives 1 − 2^-1 = 0.5 of the way.
    return _start + (_end - _start) * (1.0f - std::pow(2.0f, -10.0f * t));
}

}  // namespace TesseraAudio
