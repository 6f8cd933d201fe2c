/*
 * Builds a stage in which the crowd and a detective appear on entry. The detective slides in,
 * switches to his pointing picture as his line pops up, and then comic panels start. showMangaAnim
 * shows one panel per call and, through that panel's action, calls itself again until six have
 * shown. _panelIndex, which counts from 1, picks the suspect from _suspectOrder, a permutation
 * shuffled in init, and the slot from kSlots. Touches are refused until the first call of
 * showMangaAnim clears _touchLocked. startAct runs when the culprit's panel is created.
 */
#include "game/stages/KindaichiScene.h"

#include <string>
#include <utility>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/ScaleTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kCrowdPicture = "suspectedPersons.png";
constexpr const char* kDetectivePicture = "tantei01.png";
constexpr const char* kPointingDetectivePicture = "tantei02.png";
constexpr const char* kLinePicture = "serihu.png";

// The scenery sits at z 1, under the grey backdrop at 5 that comes with the first panel, and the
// panels sit above that at 6. The line, added at z 0, is covered by the backdrop as well.
constexpr int kSceneryZ = 1;
constexpr int kBackdropZ = 5;
constexpr int kPanelZ = 6;
const tessera::Color4B kBackdropColour(51, 51, 51, 255);

// The two crowd pictures, placed as if anchored at their lower left corner.
const tessera::Vec2 kBackCrowdShift(100.0f, 140.0f);
const tessera::Vec2 kFrontCrowdShift(50.0f, 0.0f);

// The detective slides in from far right for 1.5 s, waits 0.5 s, speaks, and
// 1.5 s later the panels start.
constexpr float kDetectiveEntry = 1200.0f;
constexpr float kDetectiveStop = 200.0f;
constexpr float kDetectiveSlideSeconds = 1.5f;
constexpr float kDetectiveWaits = 0.5f;
constexpr float kLineShownBeforePanels = 1.5f;
constexpr float kLineRise = 190.0f;
constexpr float kPopSeconds = 0.1f;
constexpr float kLineOvershoot = 1.2f;

// Panel i goes to slot kSlots[i - 1]; slots 1 to 3 make the top row and 4
// to 6 the bottom row, from the left. A panel's tag is 123 x its slot.
constexpr int kPanels = 6;
// Panel 1 goes to the top left and panel 2 to the bottom right. The tag of slot 6 is 6 x 123 =
// 738.
constexpr int kSlots[kPanels] = {1, 6, 4, 3, 5, 2};
constexpr int kSlotsPerRow = 3;
constexpr int kTagPerSlot = 123;
// Whichever position the shuffle gives suspect 5, its panel is the culprit.
constexpr int kCulpritSuspect = 5;
// Panels show at half their picture's size, popping to 0.6 for 0.1 s; the
// next one comes 0.1 s after the pop.
constexpr float kPanelScale = 0.5f;
constexpr float kPanelPopScale = 0.6f;
constexpr float kPanelGapSeconds = 0.1f;
// A panel's x is slot x (half the width + 5) - 60, 94 further left on the
// narrow screen; the top row hangs 5 from the top, the bottom row stands 105
// up, both a quarter of the picture's height from its middle.
constexpr float kPanelGap = 5.0f;
constexpr float kPanelShift = 60.0f;
constexpr float kNarrowScreenPanelShift = 94.0f;
constexpr float kTopRowMargin = 5.0f;
constexpr float kBottomRowRise = 105.0f;

// A suspect of 4 gives "suspectedPerson4.png", one of the names that init checks.
std::string suspectPicture(int suspect) {
    return "suspectedPerson" + std::to_string(suspect) + ".png";
}

}  // namespace

KindaichiScene* KindaichiScene::create() {
    auto* layer = new KindaichiScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* KindaichiScene::createScene() {
    return sceneHolding(create());
}

bool KindaichiScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageKindaichi;
    reseedRandomWithCurrentTime();
    _panelIndex = 1;
    _touchLocked = true;
    // Swaps only move values around, so the result is still a permutation in which each suspect 1
    // to 6 appears once.
    for (int entry = 0; entry < kPanels; ++entry) {
        _suspectOrder[entry] = entry + 1;
    }
    for (int entry = 0; entry < kPanels; ++entry) {
        std::swap(_suspectOrder[entry], _suspectOrder[randomNumber() % kPanels]);
    }
    // The pictures are added only in onEnter and later, but they are checked here so that a
    // missing one makes create fail.
    if (!picturesLoad({kCrowdPicture, kDetectivePicture, kPointingDetectivePicture, kLinePicture,
                       "suspectedPerson1.png", "suspectedPerson2.png", "suspectedPerson3.png",
                       "suspectedPerson4.png", "suspectedPerson5.png", "suspectedPerson6.png"})) {
        tessera::log("KindaichiScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

void KindaichiScene::onEnter() {
    AbstractScene::onEnter();
    addCrowd();
    introduceDetective();
}

void KindaichiScene::addCrowd() {
    // Two copies of one picture. The front copy, added second at the same z, draws over the back
    // one. With w = 960 and a 600 x 400 picture, the back copy lands at x = 480 - 300 + 100 = 280.
    for (const tessera::Vec2& shift : {kBackCrowdShift, kFrontCrowdShift}) {
        // Placed at zero first because the real position needs the picture's size.
        tessera::Sprite* crowd = addPicture(kCrowdPicture, tessera::Vec2::ZERO, kSceneryZ);
        const tessera::Size size = crowd->getContentSize();
        crowd->setPosition(_winSize.width / 2 - size.width / 2 + shift.x,
                           _winSize.height / 2 - size.height / 2 + shift.y);
    }
}

void KindaichiScene::introduceDetective() {
    const float middleY = _winSize.height / 2;
    tessera::Sprite* detective = addPicture(
        kDetectivePicture, tessera::Vec2(_winSize.width / 2 + kDetectiveEntry, middleY), kSceneryZ);
    // Slide for 1.5 s, wait 0.5 s, speak at 2.0 s, then start the panels at 3.5 s after entry.
    detective->runAction(tessera::Sequence::create(
        tessera::MoveTo::create(kDetectiveSlideSeconds,
                                tessera::Vec2(_winSize.width / 2 + kDetectiveStop, middleY)),
        tessera::DelayTime::create(kDetectiveWaits),
        tessera::CallFunc::create([this, detective] { speakLine(detective); }),
        tessera::DelayTime::create(kLineShownBeforePanels),
        tessera::CallFunc::create([this] { showMangaAnim(); })));
}

void KindaichiScene::speakLine(tessera::Sprite* detective) {
    tessera::Sprite* line =
        addPicture(kLinePicture, tessera::Vec2(_winSize.width / 2, _winSize.height / 2 + kLineRise), 0);
    // Starts invisible, overshoots to 1.2 and settles at 1.0, taking 0.2 s in all.
    line->setScale(0.0f);
    line->runAction(tessera::Sequence::create(tessera::ScaleTo::create(kPopSeconds, kLineOvershoot),
                                              tessera::ScaleTo::create(kPopSeconds, 1.0f)));
    detective->setTexture(kPointingDetectivePicture);
}

void KindaichiScene::showMangaAnim() {
    // Cleared on every call, so touches are taken from the first panel on.
    _touchLocked = false;
    // The backdrop is added only once, with the first panel.
    if (_panelIndex == 1) {
        addChild(tessera::LayerColor::create(kBackdropColour, _winSize.width, _winSize.height), kBackdropZ);
    }
    // If the shuffle gives {3, 5, ...}, panel 2 shows suspect 5, and the act starts as that panel
    // is made.
    const int suspect = _suspectOrder[_panelIndex - 1];
    Chara* panel = Chara::create(suspectPicture(suspect), suspect == kCulpritSuspect);
    if (panel->isCulprit()) {
        startAct();
    }
    const int slot = kSlots[_panelIndex - 1];
    panel->setTag(kTagPerSlot * slot);
    panel->setScale(kPanelScale);
    // panelPlace gets the unscaled size and works out the effect of the 0.5 scale itself.
    panel->setPosition(panelPlace(slot, panel->getContentSize()));
    addChild(panel, kPanelZ);
    // Each panel takes 0.1 s to pop, 0.1 s to shrink back and waits 0.1 s, so panels start 0.3 s
    // apart and all six are up 1.8 s after the first.
    panel->runAction(tessera::Sequence::create(
        tessera::ScaleTo::create(kPopSeconds, kPanelPopScale),
        tessera::ScaleTo::create(kPopSeconds, kPanelScale),
        tessera::CallFunc::create([] { AppDelegate::playEffect("b"); }),
        tessera::DelayTime::create(kPanelGapSeconds), tessera::CallFunc::create([this] {
            // Stops after panel 6, and _panelIndex stays at 6.
            if (_panelIndex < kPanels) {
                ++_panelIndex;
                showMangaAnim();
            }
        })));
}

// Half the width is the width once scaled to 0.5, and a quarter of the height is half of the
// scaled height. For slot 5 with a 600 x 400 picture: column 2, x = 2 x 305 - 60 = 550 less the
// narrow-screen offset, and y = 100 + 105 = 205.
tessera::Vec2 KindaichiScene::panelPlace(int slot, const tessera::Size& pictureSize) const {
    const bool topRow = slot <= kSlotsPerRow;
    const int column = topRow ? slot : slot - kSlotsPerRow;
    const float x = column * (pictureSize.width / 2 + kPanelGap) - kPanelShift -
                    narrowScreenOffset(kNarrowScreenPanelShift);
    const float y = topRow ? _winSize.height - pictureSize.height / 4 - kTopRowMargin
                           : pictureSize.height / 4 + kBottomRowRise;
    return tessera::Vec2(x, y);
}

bool KindaichiScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    if (_touchLocked) {
        // Returning false leaves the touch unclaimed.
        return false;
    }
    touchFirstHit(touch, event,
                  charasTagged(this, {6 * kTagPerSlot, 5 * kTagPerSlot, 4 * kTagPerSlot, 3 * kTagPerSlot,
                                      2 * kTagPerSlot, kTagPerSlot}),
                  OnHit::KeepActions);
    return true;
}
