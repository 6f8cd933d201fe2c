/*
 * Fade-out: startWithTarget aims at 0 unless this fade is a reverse; reverse builds a FadeIn that
 * retains this fade and returns to its start.
 */
#include "tessera/2d/FadeOut.h"

#include "tessera/2d/FadeIn.h"

namespace tessera {

namespace {
constexpr uint8_t kTransparent = 0;
}  // namespace

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

FadeTo* FadeOut::reverse() {
    return becomeOriginalOf(FadeIn::create(_duration));
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

void FadeOut::startWithTarget(Node* target) {
    startFade(target, kTransparent);
}

}  // namespace tessera
