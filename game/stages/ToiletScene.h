#pragma once

#include <cstdint>

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

class Chara;

// The third stage of the third course: five women queue for the women's
// toilet, hopping forward one by one, while a man paces to and fro by the
// men's. A woman walks into the middle, pauses, and turns to slip off. The
// player must touch her once she turns.
class ToiletScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static ToiletScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Builds the toilets, the queue, the woman, the stripe between the
    // toilets and the pacing man, and times the woman's walk.
    bool init() override;
    // The queue starts hopping.
    void onEnter() override;
    // Tests the queue from its front, the pacing man, then the woman.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;
    // Sends a woman of the queue who has reached the middle back to its end.
    void update(float dt) override;

    // The woman walks into the middle, pauses and turns to leave: the bad act.
    void okanMove(float dt);
    // The next woman of the queue hops forward.
    void hopNext(float dt);

    // The queueing woman with the tag, 1 (the front) to 5, or null.
    Chara* getQueuer(int tag) const;
    Chara* getPacingMan() const;
    Chara* getWoman() const;

private:
    ToiletScene() = default;

    bool addToilets();
    bool addQueue();
    bool addWoman();
    bool addPacingMan();
    void addStripe();
    void turnToLeave();

    int32_t _nextHopper = 1;
};
