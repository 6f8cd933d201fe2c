#pragma once

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Hides and shows its target a number of times: hidden in the first half of
// each blink, visible in the second. Stopping it gives the target back the
// visibility it had at the start.
class Blink : public ActionInterval {
public:
    // A negative count is logged and counts as 0, which hides the target for
    // the whole duration.
    static Blink* create(float duration, int blinks);

    Blink* reverse() override;
    Blink* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Blink(float duration, int blinks);

    int _times;
    bool _savedVisibility = true;
};

}  // namespace tessera
