#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

// The first screen. For now only the chrome of a screen that is not a stage,
// with the offer-wall banner.
class TitleScene : public AbstractScene {
public:
    static TitleScene* create();
    static tessera::Scene* createScene();

    bool init() override;

private:
    TitleScene() = default;
};
