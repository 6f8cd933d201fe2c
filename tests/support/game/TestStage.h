#pragma once

#include <vector>

#include "game/AbstractScene.h"
#include "game/PlayState.h"

namespace tessera {
class Scene;
}

namespace testing_support {

// A stage built on the scene base as every stage is, for tests of the base
// before the game's own stages exist: a culprit in the middle and four
// bystanders in a row across the screen, all "bus_person.png". The bad act
// begins 1 s after the stage enters, with the time limit of 10 s.
class TestStage : public AbstractScene {
public:
    static constexpr float kActDelaySeconds = 1.0f;
    static constexpr int kBystanders = 4;
    // The name the running layer reports for this stage.
    static constexpr const char* kLayerName = "testing_support::TestStage";

    static TestStage* create(kStage stage);
    static tessera::Scene* createScene(kStage stage);
    // The stage the director runs, or null.
    static TestStage* running();

    void onEnter() override;
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The middle of each character's picture, in the scene's coordinates.
    tessera::Vec2 culpritPoint();
    tessera::Vec2 bystanderPoint(int index);
    Chara* getCulprit() const { return _culprit; }
    Chara* getBystander(int index) const { return _bystanders[index]; }

private:
    TestStage() = default;

    bool initWithStage(kStage stage);
    void beginBadAct(float dt);

    Chara* _culprit = nullptr;
    std::vector<Chara*> _bystanders;
};

}  // namespace testing_support
