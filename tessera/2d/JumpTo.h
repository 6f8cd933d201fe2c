#pragma once

#include "tessera/2d/JumpBy.h"

namespace tessera {

// Jumps its target to a position in points. The position waits in the delta
// until the action starts, which turns it into the distance from the target's
// position; a clone copies the field as it is at that moment.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    // Not supported: null.
    JumpBy* reverse() override;
    JumpTo* clone() const override;

    void startWithTarget(Node* target) override;

private:
    using JumpBy::JumpBy;
};

}  // namespace tessera
