#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

// The screen that ends a course. For now only the chrome of a screen that is
// not a stage, with the offer-wall banner; the course's grade is in the play
// state.
class ResultScene : public AbstractScene {
public:
    static ResultScene* create();
    static tessera::Scene* createScene();

    bool init() override;

private:
    ResultScene() = default;
};
