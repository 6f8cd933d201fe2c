#pragma once

#include <cstdint>
#include <string>

#include "game/AbstractScene.h"
#include "game/PlayState.h"

namespace tessera {
class FiniteTimeAction;
class Node;
class Scene;
class Sprite;
}  // namespace tessera

// The screen that ends a course: the grade's picture with the share, offer
// wall, cross-promotion and retry buttons, the unlock of the next course with
// its dialog, the count towards the review prompt, and the roads back into
// play (through a course-selection page) and home.
class ResultScene : public AbstractScene {
public:
    // Children of the layer, by tag.
    enum Tag : int {
        kTagResultPage = 0,
        kTagLevelPage = 1,
    };

    static ResultScene* create();
    static tessera::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;
    void onClickHome(tessera::Ref* sender) override;

    // Builds the result page and slides it in.
    void showResult();
    // The news of course `level` unlocked (1 or 2), or of the last course
    // passed (3).
    void showGetLevelDialog(Level level);
    void onClickRetry(tessera::Ref* sender);
    // Swaps the course-selection page in for the result page.
    void showLevel();
    void onClickLevelBack(tessera::Ref* sender);
    // Starts the course given by the sender's tag.
    void onClickLevel(tessera::Ref* sender);
    void onPageSlideFinished();

    bool isBusy() const { return _busy; }
    bool isFadingMusic() const { return _fadingMusic; }
    // The grade picture's file, also the picture shared.
    std::string gradePictureName() const;

private:
    ResultScene() = default;

    void unlockNextCourse();
    // The character setting off, under the pages; its second frame shows
    // after 1.5 s.
    tessera::Sprite* addDepartingChara();
    void slide(tessera::Node* page, float dx, tessera::FiniteTimeAction* then);

    bool _fadingMusic = false;
    bool _busy = false;
    int32_t _pictureVariant = 0;
};
