#pragma once

#include <string>

#include "tessera/2d/Node.h"

namespace tessera {

// The root node of a screen, which the director runs. It ignores its anchor
// for positioning, so it covers the window from the origin.
class Scene : public Node {
public:
    static Scene* create();

    std::string description() const override;
    // The window's size.
    bool init() override;

    Scene* getScene() override { return this; }

protected:
    Scene();
};

}  // namespace tessera
