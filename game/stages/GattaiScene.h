#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

class Chara;

// The fifth and last stage of the third course, after the combining sequence
// of a giant robot: under speed lines its parts fly up through the screen
// one after another, then the robot assembles amid sparks, and one of its
// parts is a mushroom that does not belong. The player must touch the
// mushroom; until the robot assembles no touch is taken.
class GattaiScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static GattaiScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    ~GattaiScene() override;

    // Builds the speed lines, and loads the stage's sounds.
    bool init() override;
    // The parts fly up in turn; the robot assembles 7.5 s in.
    void onEnter() override;
    // Refuses every touch until the robot has assembled; then tests its
    // parts by their tags.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The robot assembles, and the reaction counts from now.
    void OnFinishedShowingParts(float dt);

    tessera::Sprite* getBackdrop() const { return _backdrop; }
    // The assembled robot's part with the tag, 0 to 5, or null before it
    // assembles.
    Chara* getPart(int tag) const;
    bool isReady() const { return _ready; }

private:
    GattaiScene() = default;

    bool robotPicturesLoad();
    void flyPartsUp();
    void addPart(int tag);
    void addSpark(int spark);

    tessera::Sprite* _backdrop = nullptr;
    bool _ready = false;
};
