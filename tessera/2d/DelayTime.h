/*
 * Declares an interval action whose update does nothing, so running it only lets its duration pass
 * before the next action.
 */
#pragma once

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Waits for its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* reverse() override;
    DelayTime* clone() const override;

    void update(float t) override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace tessera
