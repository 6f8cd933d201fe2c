#pragma once

#include "tessera/2d/FiniteTimeAction.h"

namespace tessera {

// Does nothing and is done at once: what a sequence or a spawn of one action
// pairs it with.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* reverse() override;
    ExtraAction* clone() const override;

    void update(float t) override;
    void step(float dt) override;

private:
    ExtraAction() = default;
};

}  // namespace tessera
