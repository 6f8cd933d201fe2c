#pragma once

#include "tessera/2d/Scene.h"

namespace tessera {

// A scene that takes over the exit of the outgoing scene and the entry of
// the incoming one; the director does not send them those calls itself.
class TransitionScene : public Scene {
public:
    static TransitionScene* create();

protected:
    TransitionScene() = default;
};

}  // namespace tessera
