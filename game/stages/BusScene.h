#pragma once

#include "game/AbstractScene.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {
class Scene;
}

class Chara;

// The first stage of the first course: five people queue at a bus stop, a
// sixth walks up, waits a moment and then pushes in at the front of the
// queue, shoving its first person away. The player must touch the
// queue-jumper.
class BusScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static BusScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    bool init() override;
    // Starts the introduction: the queue forms, the queue-jumper walks in and
    // thinks aloud, and a moment later pushes in.
    void onEnter() override;
    // Tests the queue-jumper first, then the queue from its front; the pole
    // is never hit.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The bad act: the queue-jumper runs to the front person's place, and as
    // he arrives the front person is shoved away and the reaction counted.
    void yokohairi();

    Chara* getQueueJumper() const { return _culprit; }
    // The queue person with the tag, 0 (the front) to 4, or null.
    Chara* getQueuePerson(int tag) const;

private:
    BusScene() = default;

    bool addQueue();
    bool addQueueJumper();
    bool addPole();
    void introduceQueue();
    void introduceQueueJumper();
    void showBubble();
    void onQueueJumperArrived();
    void shoveFrontPerson(Chara* front, const tessera::Vec2& from);

    Chara* _culprit = nullptr;
};
