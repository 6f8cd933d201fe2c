#pragma once

#include "tessera/2d/FadeTo.h"

namespace tessera {

// Fades its target out to opacity 0, or, when made as a fade-in's reverse,
// back to the opacity that fade-in started from.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    // A FadeIn back to this fade's start opacity.
    FadeTo* reverse() override;
    FadeOut* clone() const override;

    void startWithTarget(Node* target) override;

private:
    explicit FadeOut(float duration) : FadeTo(duration) {}
};

}  // namespace tessera
