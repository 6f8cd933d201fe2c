#pragma once

#include <cstdint>

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

class Chara;

// The fourth stage of the second course: five passengers sit on a train's
// priority seat, and an elderly woman walks up to stand in front of the
// young man among them. As she comes near he pretends to fall asleep; the
// player must touch him.
class SilverScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static SilverScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Seats the passengers and sets the woman walking, from the stage's entry on.
    bool init() override;
    // Tests the woman first, then the seats from the right.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;
    // He falls asleep the first frame she is near enough.
    void update(float dt) override;

    // The young man's bad act: he pretends to sleep, and the reaction counts.
    void startSleeping();

    Chara* getYoungMan() const { return _youngMan; }
    Chara* getStandingWoman() const { return _standingWoman; }

private:
    SilverScene() = default;

    bool addPassengers();
    bool addStandingWoman();
    void onWomanArrived();

    int32_t _youngSeat = 1;
    Chara* _standingWoman = nullptr;
    Chara* _youngMan = nullptr;
    bool _sleeping = false;
};
