#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

class Chara;

// The second stage of the second course: a phone in a hand gives way to a
// large phone showing the game's reviews, which slide in one after another.
// One of them abuses the maker; the player must touch it once it has
// settled.
class AppReviewScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static AppReviewScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    bool init() override;
    // The small phone slides away a second in.
    void onEnter() override;
    // Tests the comments in the order they slid in; the phones are never hit.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // The phone the comments are shown in.
    tessera::Sprite* getLargePhone() const { return _largePhone; }

private:
    AppReviewScene() = default;

    // The large phone slides up where the small one was.
    void swapPhones();
    // The comments slide into the large phone in a shuffled order; the
    // culprit's appearance arms the time limit.
    void showComments();
    void slideInComment(int slot, int number);

    tessera::Sprite* _smallPhone = nullptr;
    tessera::Sprite* _largePhone = nullptr;
};
