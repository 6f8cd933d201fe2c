#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

class Chara;

// The fourth stage of the third course, after an old role-playing game: a
// hero walks across a field map until a monster encounter flashes the
// screen, and a battle shows four monsters and, among them, the demon lord.
// The player must touch the demon lord. The time limit runs from the stage's
// entry, the walk and the encounter included.
class RPGScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static RPGScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Builds the dark screen and the field map on it.
    bool init() override;
    // The hero walks, the encounter is timed and the time limit armed.
    void onEnter() override;
    // Tests the monsters and then the demon lord, by their tags.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The encounter: the hero stops, the map pulses and fades.
    void showBattle(float dt);
    // The battle: the monsters and the demon lord, and his reaction counted.
    void startBattle(float dt);

    tessera::Sprite* getFieldMap() const { return _fieldMap; }
    // The hero on the map, or null.
    tessera::Sprite* getHero() const;
    // The battle's character with the tag, 1 to 4 the monsters and 5 the
    // demon lord, or null before the battle.
    Chara* getFoe(int tag) const;

private:
    RPGScene() = default;

    void walkHero();
    void encounter();
    Chara* makeFoe(const char* image, int tag, const tessera::Vec2& offset, bool culprit);

    tessera::Sprite* _fieldMap = nullptr;
};
