#pragma once

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Runs an interval action again and again until it is removed; the time that
// runs past the end of one cycle carries into the next.
class RepeatForever : public ActionInterval {
public:
    // Null for a null action (an unsupported reverse).
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    RepeatForever* reverse() override;
    RepeatForever* clone() const override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    explicit RepeatForever(ActionInterval* action);

    ActionInterval* _innerAction;
};

}  // namespace tessera
