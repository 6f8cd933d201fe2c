/*
 * Builds autoreleased delays; reverse and clone each make a fresh delay of the same duration, and
 * update ignores progress.
 */
#include "tessera/2d/DelayTime.h"

namespace tessera {

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

DelayTime* DelayTime::reverse() {
    return create(_duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

void DelayTime::update(float t) {
    (void)t;
}

}  // namespace tessera
