/*
 * Implements the do-nothing action: update and step ignore their arguments, and reverse and clone
 * each build a new autoreleased instance.
 */
#include "tessera/2d/ExtraAction.h"

namespace tessera {

ExtraAction* ExtraAction::create() {
    return autoreleased(new ExtraAction());
}

ExtraAction* ExtraAction::reverse() {
    return create();
}

ExtraAction* ExtraAction::clone() const {
    return create();
}

void ExtraAction::update(float t) {
    (void)t;
}

void ExtraAction::step(float dt) {
    (void)dt;
}

}  // namespace tessera
