/*
 * Show is an instant action whose update makes the target visible. Its reverse is a Hide, and
 * clone gives a fresh Show.
 */
#include "tessera/2d/Show.h"

#include "tessera/2d/Hide.h"
#include "tessera/2d/Node.h"

namespace tessera {

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::update(float t) {
    (void)t;
    _target->setVisible(true);
}

ActionInstant* Show::reverse() {
    return Hide::create();
}

Show* Show::clone() const {
    return create();
}

}  // namespace tessera
