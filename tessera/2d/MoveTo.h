#pragma once

#include "tessera/2d/MoveBy.h"

namespace tessera {

// Moves its target to a position in points. Its reverse is the MoveBy back
// over the distance found at its last start (none before it has started).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;

    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, const Vec2& position);

    Vec2 _endPosition;
};

}  // namespace tessera
