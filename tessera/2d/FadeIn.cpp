/*
 * Fade-in: startWithTarget aims at 255 unless this fade is a reverse; reverse builds a FadeOut
 * that holds this fade as its original.
 */
#include "tessera/2d/FadeIn.h"

#include "tessera/2d/FadeOut.h"

namespace tessera {

namespace {
constexpr uint8_t kOpaque = 255;
}  // namespace

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeTo* FadeIn::reverse() {
    return becomeOriginalOf(FadeOut::create(_duration));
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

void FadeIn::startWithTarget(Node* target) {
    startFade(target, kOpaque);
}

}  // namespace tessera
