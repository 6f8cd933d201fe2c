#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

// The last stage of the second course: a two-car train passes from right to
// left with passengers at its windows, and the one in the middle of the
// second car talks on his phone. The player must touch him before the train
// has gone; the stage has no time limit but the train's passing.
class TrainScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static TrainScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Builds the train and starts its own music.
    bool init() override;
    // The train sets off.
    void onEnter() override;
    // Tests the passengers from the front of the train.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;
    // Starts the counter as the phoning passenger comes in, and ends the
    // stage once his car has left the screen.
    void update(float dt) override;

    tessera::Sprite* getFirstCar() const { return _firstCar; }
    tessera::Sprite* getSecondCar() const { return _secondCar; }

private:
    TrainScene() = default;

    // A car at the x with its three passengers, tagged from the first one's.
    tessera::Sprite* addCar(float x, int firstTag, int culpritTag);

    tessera::Sprite* _firstCar = nullptr;
    tessera::Sprite* _secondCar = nullptr;
    bool _counterStarted = false;
    bool _departureCheck = true;
    bool _culpritHit = false;
};
