#pragma once

#include "game/AbstractScene.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {
class Node;
class Scene;
}  // namespace tessera

class Chara;

// The first stage of the second course: a football team lines up for its
// photo, five players walking in behind a crouching front row and a ball.
// One of the back row is a middle-aged man in the team's kit; the player
// must touch him once he has taken his place.
class SoccerScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static SoccerScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    bool init() override;
    // The team walks in, the front row first.
    void onEnter() override;
    // Tests the back row, then the front row, then the ball: the lowest tag
    // wins where they overlap.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

private:
    SoccerScene() = default;

    void addBackRow();
    void addFrontRow();
    void addBall();
    // A player walks from the start to his place, then hops there; the
    // culprit's arrival also starts the act.
    void walkIn(Chara* player, const tessera::Vec2& start, const tessera::Vec2& place, float delay);
    static void jog(tessera::Node* sprite);
};
