/*
 * Applies the end state, progress 1, on the first step.
 */
#include "tessera/2d/ActionInstant.h"

namespace tessera {

bool ActionInstant::isDone() const {
    return true;
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1.0f);
}

}  // namespace tessera
