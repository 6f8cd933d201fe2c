/*
 * An instant action that hides its target; its reverse is a new Show and its clone a new Hide.
 */
#include "tessera/2d/Hide.h"

#include "tessera/2d/Node.h"
#include "tessera/2d/Show.h"

namespace tessera {

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::update(float t) {
    (void)t;
    // t is ignored: every call hides.
    _target->setVisible(false);
}

ActionInstant* Hide::reverse() {
    return Show::create();
}

Hide* Hide::clone() const {
    return create();
}

}  // namespace tessera
