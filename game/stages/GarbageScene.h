#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

class Chara;

// The second stage of the third course: by a poster of the rules for
// garbage, two people carry their bags back and forth, and a woman walks in
// with an empty can, waits a moment and tosses it at the poster. The player
// must touch her within 2 s of the toss: then the stage stops taking touches
// altogether, and ends only at its time limit.
class GarbageScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static GarbageScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Builds the poster, the woman with her can and the two walkers, who set
    // off at once.
    bool init() override;
    // The woman walks in with her can.
    void onEnter() override;
    // Tests the walkers and then the woman, by their tags.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The bad act: the can flies at the poster.
    void poiGarbage();

    Chara* getWoman() const { return _woman; }
    tessera::Sprite* getCan() const { return _can; }
    tessera::Sprite* getPoster() const { return _poster; }
    // The walker with the tag, 1 or 2, or null.
    Chara* getWalker(int tag) const;

private:
    GarbageScene() = default;

    bool addPosterWomanAndCan();
    bool addWalkers();
    Chara* addWalker(const char* image, const tessera::Vec2& position, float scale,
                     const tessera::Vec2& bagPlace);
    void walkBackAndForth(Chara* walker, float legSeconds);
    // 2 s after the toss: the counter stops and no touch is taken any more.
    void closeTouchWindow();

    Chara* _woman = nullptr;
    tessera::Sprite* _can = nullptr;
    tessera::Sprite* _poster = nullptr;
};
