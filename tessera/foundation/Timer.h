#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {

class Scheduler;

// A repeat count with which a timer runs until it is removed.
constexpr unsigned int kRepeatForever = 0xFFFFFFFEu;

// Fires after an optional delay, then every interval, repeat + 1 times in all.
class Timer : public Ref {
public:
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    // The first step only starts the timer; the callback receives the elapsed
    // time accumulated when it fires, not the frame's delta.
    void update(float dt);

    virtual void trigger() = 0;
    virtual void cancel() = 0;

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
};

}  // namespace tessera
