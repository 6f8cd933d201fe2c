#pragma once

#include "tessera/2d/FiniteTimeAction.h"

namespace tessera {

// An action that runs over a duration. It shows its start state (progress 0)
// in the frame of its first step, whose delta is not counted, and its end
// state in the first frame whose accumulated delta reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() override = 0;

    float getElapsed() const { return _elapsed; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    // A duration of 0 is stored as FLT_EPSILON, so the progress can always be
    // computed by division.
    explicit ActionInterval(float duration);
    // Keeps a duration of 0, for an action that never divides by it.
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

}  // namespace tessera
