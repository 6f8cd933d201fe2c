#pragma once

#include "tessera/2d/TransitionScene.h"
#include "tessera/foundation/Color3B.h"
#include "tessera/foundation/Color4B.h"

namespace tessera {

// Fades the outgoing scene to a plain colour in the first half of the
// duration and the colour to the incoming scene in the second half.
class TransitionFade : public TransitionScene {
public:
    // Null when the transition cannot be set up (see initWithDuration).
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;

    Color4B _color;
};

}  // namespace tessera
