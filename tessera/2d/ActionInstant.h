#pragma once

#include "tessera/2d/FiniteTimeAction.h"

namespace tessera {

// An action that does all its work in its first step and is done after it.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() override = 0;

    bool isDone() const override;
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

}  // namespace tessera
