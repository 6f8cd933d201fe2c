#pragma once

#include "tessera/2d/FadeTo.h"

namespace tessera {

// Fades its target in to full opacity, or, when made as a fade-out's reverse,
// back to the opacity that fade-out started from.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    // A FadeOut back to this fade's start opacity.
    FadeTo* reverse() override;
    FadeIn* clone() const override;

    void startWithTarget(Node* target) override;

private:
    explicit FadeIn(float duration) : FadeTo(duration) {}
};

}  // namespace tessera
