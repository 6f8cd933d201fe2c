#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

class Chara;

// The fourth stage of the first course: a hero faces eight trembling
// monsters, speaks his lines and transforms, and one monster breaks the rule
// of the genre, attacking during the transformation and knocking the hero
// away. The player must touch that monster.
class HeroScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static HeroScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Places the hero, who cannot be touched, and the monsters high above
    // their places.
    bool init() override;
    // The monsters drop in and tremble; the bubbles and the transformation
    // follow.
    void onEnter() override;
    // Tests the monsters by their tags, 1 to 8.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The hero's line, the call to transform, and the transformation.
    void showFukidashi();
    // The bad act: the culprit jumps at the transforming hero.
    void didShowFukidashi();

    Chara* getHero() const { return _hero; }
    // The monster with the tag, 1 to 8, or null.
    Chara* getMonster(int tag) const;

private:
    HeroScene() = default;

    bool addHero();
    bool addMonsters();
    void dropMonsters();
    void showBubble(const char* picture, const tessera::Vec2& place, float delay);
    void transformHero();
    void knockHeroAway();

    Chara* _hero = nullptr;
};
