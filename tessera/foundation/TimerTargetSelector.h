#pragma once

#include "tessera/foundation/Timer.h"

namespace tessera {

using SEL_SCHEDULE = void (Ref::*)(float);

// A timer that calls a member function of its target (not retained).
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;

    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          unsigned int repeat, float delay);

    void trigger() override;
    void cancel() override;

    SEL_SCHEDULE getSelector() const { return _selector; }
    Ref* getTarget() const { return _target; }

private:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

}  // namespace tessera

#define TE_SCHEDULE_SELECTOR(_SELECTOR) static_cast<tessera::SEL_SCHEDULE>(&_SELECTOR)
