/*
 * Builds the garbage stage and runs its timeline. init places the poster, the woman with her can
 * and two bag-carrying walkers, and fails as a whole if any picture is missing. The walkers start
 * their endless back-and-forth at once. onEnter walks the woman and the can in together, then
 * after a random whole-second pause calls poiGarbage. poiGarbage starts the act, tosses the can at
 * the poster and schedules closeTouchWindow 2 s later.
 */
#include "game/stages/GarbageScene.h"

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/JumpTo.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kPosterPicture = "gabbagePoster.png";
constexpr const char* kWomanPicture = "okan.png";
constexpr const char* kCanPicture = "akikan.png";
constexpr const char* kDetectivePicture = "tantei01.png";
constexpr const char* kCarrierPicture = "left_person.png";
constexpr const char* kBagPicture = "gabage.png";
constexpr const char* kLandingEffect = "b";

// Tags 1 to 3 form one span, so the touch test can walk the walkers and the woman together;
// getWalker answers only the first two.
constexpr int kCarrierTag = 1;
constexpr int kDetectiveTag = 2;
constexpr int kWomanTag = 3;
constexpr int kBagTag = 1000;

const tessera::Vec2 kPosterOffset(-200.0f, 100.0f);

// The woman and her can start off the screen to the right and walk 1000 to
// the left, from 1 s to 4 s in.
constexpr float kWomanStartX = 1300.0f;
// The can starts 63 right of the woman's start and 130 below it; onEnter moves both 1000 left over
// the same 3 s, so the can ends at middle + (363, -130).
const tessera::Vec2 kCanOffset(1363.0f, -130.0f);
constexpr float kWalkInDelay = 1.0f;
constexpr float kWalkInSeconds = 3.0f;
constexpr float kWalkInDistance = 1000.0f;
// Then she waits 0 to 3 s.
constexpr int kPauseWholeSeconds = 3;

// The can lands a little left of the poster's foot.
const tessera::Vec2 kLandingOffset(-20.0f, -190.0f);
// The can makes a single arc 300 high lasting 0.6 s; with the poster at middle + (-200, 100), it
// lands at middle + (-220, -90).
constexpr float kTossSeconds = 0.6f;
constexpr float kTossHeight = 300.0f;

// The window is counted from the start of the toss, so it closes 1.4 s after the can lands.
constexpr float kTouchWindowSeconds = 2.0f;

// The walkers turn at 1000 either side of the middle.
constexpr float kTurnDistance = 1000.0f;
// The detective starts right of the middle and the carrier left of it, so each walks to the
// opposite side first; their legs differ (8 s against 7 s), so their 16 s and 14 s cycles drift
// out of step.
const tessera::Vec2 kDetectiveOffset(1000.0f, -75.0f);
constexpr float kDetectiveScale = 1.2f;
constexpr float kDetectiveLegSeconds = 8.0f;
const tessera::Vec2 kDetectiveBagPlace(145.0f, 40.0f);
const tessera::Vec2 kCarrierOffset(-1000.0f, -80.0f);
constexpr float kCarrierScale = 1.0f;
constexpr float kCarrierLegSeconds = 7.0f;
const tessera::Vec2 kCarrierBagPlace(22.0f, 58.0f);

}  // namespace

GarbageScene* GarbageScene::create() {
    auto* layer = new GarbageScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* GarbageScene::createScene() {
    return sceneHolding(create());
}

bool GarbageScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageGarbage;
    if (!addPosterWomanAndCan() || !addWalkers()) {
        tessera::log("GarbageScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

bool GarbageScene::addPosterWomanAndCan() {
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    _poster = addPicture(kPosterPicture, middle + kPosterOffset, 0);
    _woman = Chara::create(kWomanPicture, true);
    if (_poster == nullptr || _woman == nullptr) {
        return false;
    }
    _woman->setSpritePosition(tessera::Vec2(middle.x + kWomanStartX, middle.y));
    _woman->setTag(kWomanTag);
    addChild(_woman);
    _can = addPicture(kCanPicture, middle + kCanOffset, 0);
    return _can != nullptr;
}

bool GarbageScene::addWalkers() {
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    Chara* detective =
        addWalker(kDetectivePicture, middle + kDetectiveOffset, kDetectiveScale, kDetectiveBagPlace);
    Chara* carrier = addWalker(kCarrierPicture, middle + kCarrierOffset, kCarrierScale, kCarrierBagPlace);
    if (detective == nullptr || carrier == nullptr) {
        return false;
    }
    detective->setTag(kDetectiveTag);
    carrier->setTag(kCarrierTag);
    walkBackAndForth(detective, kDetectiveLegSeconds);
    walkBackAndForth(carrier, kCarrierLegSeconds);
    return true;
}

Chara* GarbageScene::addWalker(const char* image, const tessera::Vec2& position, float scale,
                               const tessera::Vec2& bagPlace) {
    Chara* walker = Chara::create(image);
    tessera::Sprite* bag = tessera::Sprite::create(kBagPicture);
    if (walker == nullptr || bag == nullptr) {
        return nullptr;
    }
    walker->setPosition(position);
    walker->setScale(scale);
    addChild(walker);
    bag->setPosition(bagPlace);
    bag->setTag(kBagTag);
    // The bag is the sprite's child, so it follows the walker's moves and flips with its scale.
    walker->getSprite()->addChild(bag);
    return walker;
}

// From where it starts to the other side of the middle, turned about there,
// back again and turned about once more.
void GarbageScene::walkBackAndForth(Chara* walker, float legSeconds) {
    const tessera::Vec2 start = walker->getPosition();
    const float scale = walker->getScaleX();
    // For example, the detective starts at middle.x + 1000, right of the middle, so its other side
    // is middle.x - 1000; the scale is read before any flip, so the lambdas alternate exactly
    // between -1.2 and 1.2.
    const float otherSide = start.x < _winSize.width / 2 ? _winSize.width / 2 + kTurnDistance
                                                         : _winSize.width / 2 - kTurnDistance;
    walker->runAction(tessera::RepeatForever::create(
        tessera::Sequence::create(tessera::MoveTo::create(legSeconds, tessera::Vec2(otherSide, start.y)),
                                  tessera::CallFunc::create([walker, scale] { walker->setScaleX(-scale); }),
                                  tessera::MoveTo::create(legSeconds, start),
                                  tessera::CallFunc::create([walker, scale] { walker->setScaleX(scale); }))));
}

Chara* GarbageScene::getWalker(int tag) const {
    // The woman is a Chara child too, but tag 3 is refused here; a child that is not a Chara also
    // yields null.
    return tag == kCarrierTag || tag == kDetectiveTag ? dynamic_cast<Chara*>(getChildByTag(tag)) : nullptr;
}

void GarbageScene::onEnter() {
    AbstractScene::onEnter();
    // The pause is in whole seconds, so she tosses at exactly 4 s plus 0, 1, 2 or 3.
    const auto pause = static_cast<float>(randomPauseSeconds(kPauseWholeSeconds));
    const tessera::Vec2 womanAt = _woman->getPosition();
    _woman->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kWalkInDelay),
        tessera::MoveTo::create(kWalkInSeconds, tessera::Vec2(womanAt.x - kWalkInDistance, womanAt.y)),
        tessera::DelayTime::create(pause), tessera::CallFunc::create([this] { poiGarbage(); })));
    const tessera::Vec2 canAt = _can->getPosition();
    _can->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kWalkInDelay),
        tessera::MoveTo::create(kWalkInSeconds, tessera::Vec2(canAt.x - kWalkInDistance, canAt.y))));
}

void GarbageScene::poiGarbage() {
    startAct();
    // This stops anything still running on the can, which matters when the pause is 0 and the toss
    // falls on the moment the can's walk ends.
    _can->stopAllActions();
    _can->runAction(tessera::Sequence::create(
        tessera::JumpTo::create(kTossSeconds, _poster->getPosition() + kLandingOffset, kTossHeight, 1),
        tessera::CallFunc::create([] { AppDelegate::playEffect(kLandingEffect); })));
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kTouchWindowSeconds),
                                        tessera::CallFunc::create([this] { closeTouchWindow(); })));
}

void GarbageScene::closeTouchWindow() {
    unschedule(TE_SCHEDULE_SELECTOR(AbstractScene::countFrame));
    removeAllEventListeners();
}

bool GarbageScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // The span kCarrierTag to kWomanTag covers both walkers and the woman; true is returned
    // whatever was hit.
    touchFirstHit(touch, event, charasTagged(kCarrierTag, kWomanTag), OnHit::KeepActions);
    return true;
}
