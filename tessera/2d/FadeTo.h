#pragma once

#include <cstdint>

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Fades its target's opacity from the opacity it has at the start to a target
// opacity. A fade made by reversing another fades back to the opacity that the
// other one started from.
class FadeTo : public ActionInterval {
public:
    ~FadeTo() override;

    FadeTo* reverse() override = 0;
    FadeTo* clone() const override = 0;

    void update(float t) override;

protected:
    explicit FadeTo(float duration) : ActionInterval(duration) {}

    // Without an original fade the fade goes to `ownToOpacity`.
    void startFade(Node* target, uint8_t ownToOpacity);
    // Makes this fade the original of `fade`, which is its reverse.
    FadeTo* becomeOriginalOf(FadeTo* fade);

    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
    // Retained: the reverse reads the original's start opacity when it starts,
    // which may be long after the original itself is gone.
    FadeTo* _reverseAction = nullptr;
};

}  // namespace tessera
