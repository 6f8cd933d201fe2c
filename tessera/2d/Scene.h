#pragma once

#include "tessera/2d/Node.h"

namespace tessera {

// The root node of a running scene.
class Scene : public Node {
public:
    static Scene* create();

    Scene* getScene() override { return this; }

protected:
    Scene() = default;
};

}  // namespace tessera
