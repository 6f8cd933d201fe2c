#pragma once

#include <cstdint>

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

// The third stage of the second course: a detective slides in and declares
// that the culprit is among them, and six suspects pop up one by one as
// comic panels in a shuffled order. The player must touch the culprit's
// panel once it shows; touches before the first panel are not taken.
class KindaichiScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static KindaichiScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    bool init() override;
    // The crowd, and the detective sliding in with his line.
    void onEnter() override;
    // Not taken while the lock holds; then tests the panels from the last
    // slot to the first.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // Shows the panel of the current index and chains to the next one.
    void showMangaAnim();

    bool isTouchLocked() const { return _touchLocked; }

private:
    KindaichiScene() = default;

    void addCrowd();
    void introduceDetective();
    void speakLine(tessera::Sprite* detective);
    // Where the panel of the slot stands, the node's origin.
    tessera::Vec2 panelPlace(int slot, const tessera::Size& pictureSize) const;

    int32_t _panelIndex = 1;
    bool _touchLocked = true;
    // The suspect shown as panel i is entry i - 1.
    int32_t _suspectOrder[6] = {1, 2, 3, 4, 5, 6};
};
