#pragma once

#include "tessera/2d/Action.h"

namespace tessera {

// An action with a known duration; instant actions have a duration of 0.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() override = 0;

protected:
    FiniteTimeAction() = default;

    // Seconds.
    float _duration = 0.0f;
};

}  // namespace tessera
