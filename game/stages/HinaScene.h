#pragma once

#include <cstdint>

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

class Chara;

// The fifth and last stage of the first course: five chicks pop up in a nest
// beside their parent, and one of them is an intruder that does not belong to
// the brood. It is there from the start, so the reaction counts from the
// stage's entry. The player must touch the intruder.
class HinaScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static HinaScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    ~HinaScene() override;

    // Builds the nest, the chicks in it and the parent bird.
    bool init() override;
    // The chicks pop up, and the reaction counts from now.
    void onEnter() override;
    // Tests the chicks from the left, then the parent bird.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The chick with the tag, 1 to 5 from the left, or null.
    Chara* getChick(int tag) const;
    Chara* getParentBird() const;

private:
    HinaScene() = default;

    bool addNestAndChicks();
    bool addParentBird();
    tessera::Vec2 chickPlace(int tag) const;
    void popUp(Chara* chick);

    int32_t _chickCount = 0;
};
