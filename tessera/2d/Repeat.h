#pragma once

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Runs an action a number of times, restarting it on its target at each
// boundary. An instant inner action runs one time fewer than asked: its
// restarts do nothing and only the updates that finish a repetition run it.
class Repeat : public ActionInterval {
public:
    // Null for a null action (an unsupported reverse).
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    ~Repeat() override;

    Repeat* reverse() override;
    Repeat* clone() const override;

    // When every repetition has finished, whatever the elapsed time says.
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Repeat(FiniteTimeAction* action, unsigned int times);

    // The inner action's share of the whole, in progress.
    float repetitionShare() const;

    unsigned int _times;
    unsigned int _total = 0;
    // The progress at which the current repetition ends.
    float _nextBoundary = 0.0f;
    bool _innerIsInstant;
    FiniteTimeAction* _innerAction;
};

}  // namespace tessera
