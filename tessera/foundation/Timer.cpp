/*
 * Advances a timer by each frame's delta and decides when it fires and when it cancels itself.
 */
#include "tessera/foundation/Timer.h"

namespace tessera {

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == kRepeatForever;
    _timesExecuted = 0;
}

void Timer::update(float dt) {
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }

    // Runs forever with no delay: executions are never counted and the timer never cancels itself.
    if (_runForever && !_useDelay) {
        _elapsed += dt;
        if (_elapsed >= _interval) {
            trigger();
            _elapsed = 0.0f;
        }
        return;
    }

    _elapsed += dt;
    if (_useDelay) {
        if (_elapsed >= _delay) {
            trigger();
            // The rest of the delay step counts towards the first interval.
            _elapsed = _elapsed - _delay;
            _timesExecuted += 1;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger();
        _elapsed = 0.0f;
        _timesExecuted += 1;
    }

    // Example: interval 1, repeat 2, no delay: the count reaches 1, 2 and 3 over three firings,
    // and after the third 3 > 2 cancels, giving repeat + 1 firings.
    if (!_runForever && _timesExecuted > _repeat) {
        cancel();
    }
}

}  // namespace tessera
