/*
 * Runs a stage in which a queue of five women hops toward the middle, a man paces on the right,
 * and a woman walks into the middle behind a white stripe and then turns to leave. init builds
 * every character and sets when the woman will start. onEnter starts a repeating hop timer, and
 * update sends any queuer whose sprite covers the screen's middle back to the end of the line.
 * okanMove drives the woman's walk, and her turn starts the timed act. Characters are found again
 * by tag, 1 to 5 for the queue, 6 for the man and 7 for the woman, so these tags must stay
 * distinct.
 */
#include "game/stages/ToiletScene.h"

#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/JumpBy.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Repeat.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kMensToiletPicture = "toilet_boys.png";
constexpr const char* kWomensToiletPicture = "toilet_girls.png";
constexpr const char* kOddQueuerPicture = "girl_b.png";
constexpr const char* kEvenQueuerPicture = "girl_a.png";
constexpr const char* kWomanPicture = "okan_bad.png";
constexpr const char* kPacingManPicture = "toilet_person.png";

// Queue tags run from 1 to kQueueLength, and getQueuer, hopNext and update all rely on that range;
// the man's and the woman's tags lie above it.
constexpr int kQueueLength = 5;
constexpr int kPacingManTag = 6;
constexpr int kWomanTag = 7;

// Draw order: the stripe covers the characters, the woman in the middle among them, while the
// pacing man stays above the stripe.
constexpr int kToiletsZ = 2;
constexpr int kCharactersZ = 3;
constexpr int kStripeZ = 10;
constexpr int kPacingManZ = 11;

// Either side of the middle, at 0.65 of the height (in double precision).
constexpr float kToiletsApart = 160.0f;
constexpr double kToiletsHeightShare = 0.65;

// Woman i of the queue stands at (w/2 - 150 - 100 i, h/2 - 20 i); whoever
// reaches the middle goes back to the end, further left and lower.
constexpr float kQueueFrontX = 150.0f;
constexpr float kQueueStep = 100.0f;
constexpr float kQueueDrop = 20.0f;
// Equals the place of woman 5 relative to the middle, (-150 - 100·5, -20·5), so a recycled woman
// rejoins the line at its end.
const tessera::Vec2 kQueueEndOffset(-650.0f, -100.0f);
// Every 0.3 s the next one hops three times, 20 along and 5 up each time.
constexpr float kHopInterval = 0.3f;
const tessera::Vec2 kHopStep(20.0f, 5.0f);
constexpr float kHopHeight = 20.0f;
constexpr float kHopSeconds = 0.3f;
constexpr unsigned int kHopsInARow = 3;

// The woman sets off 3 to 7 s in, walks 2 s into the middle, behind the
// stripe, waits 1 s, and turns to leave for the lower right, 3 s away.
const tessera::Vec2 kWomanOffset(300.0f, -50.0f);
// The wait is randomNumber() % 5 + 3 whole seconds; a draw of 12 gives 2 + 3 = 5 s.
constexpr int kShortestWaitSeconds = 3;
constexpr int kWaitChoices = 5;
constexpr float kWalkInSeconds = 2.0f;
constexpr float kWomanRise = 70.0f;
constexpr float kPauseSeconds = 1.0f;
// The leaving point is at 1.2 times the width and y -100, past the screen's right and bottom
// edges.
constexpr double kLeavingWidthShare = 1.2;
constexpr float kLeavingY = -100.0f;
constexpr float kLeavingSeconds = 3.0f;

constexpr float kLimitSeconds = 3.0f;

constexpr float kStripeWidth = 185.0f;

// The man paces between 100 and 300 right of the middle, turning at each end.
const tessera::Vec2 kPacingManOffset(200.0f, -100.0f);
constexpr float kPaceNearX = 100.0f;
constexpr float kPaceFarX = 300.0f;
constexpr float kPaceSeconds = 1.0f;
constexpr float kPaceRestSeconds = 0.5f;

}  // namespace

ToiletScene* ToiletScene::create() {
    auto* layer = new ToiletScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* ToiletScene::createScene() {
    return sceneHolding(create());
}

bool ToiletScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageToilet;
    // The || stops at the first picture that fails to load, and the characters after it are not
    // made.
    if (!addToilets() || !addQueue() || !addWoman() || !addPacingMan()) {
        tessera::log("ToiletScene: the stage's pictures are missing");
        return false;
    }
    addStripe();
    _nextHopper = 1;
    reseedRandomWithCurrentTime();
    // The timer runs once the stage has entered.
    scheduleOnce(TE_SCHEDULE_SELECTOR(ToiletScene::okanMove),
                 static_cast<float>(randomNumber() % kWaitChoices + kShortestWaitSeconds));
    return true;
}

bool ToiletScene::addToilets() {
    // Computed in double and then narrowed; with a height of 640, both toilets sit at y 416, 160
    // to either side of the middle.
    const auto y = static_cast<float>(kToiletsHeightShare * _winSize.height);
    return addPicture(kMensToiletPicture, tessera::Vec2(_winSize.width / 2 + kToiletsApart, y), kToiletsZ) !=
               nullptr &&
           addPicture(kWomensToiletPicture, tessera::Vec2(_winSize.width / 2 - kToiletsApart, y),
                      kToiletsZ) != nullptr;
}

bool ToiletScene::addQueue() {
    for (int tag = 1; tag <= kQueueLength; ++tag) {
        // Odd tags get one picture and even tags the other, so neighbours in the line alternate.
        Chara* queuer = Chara::create(tag % 2 == 1 ? kOddQueuerPicture : kEvenQueuerPicture);
        if (queuer == nullptr) {
            return false;
        }
        // Tag 1, at the front, stands at (w/2 - 250, h/2 - 20); each later tag stands 100 further
        // left and 20 lower.
        queuer->setSpritePosition(tessera::Vec2(_winSize.width / 2 - kQueueFrontX - kQueueStep * tag,
                                                _winSize.height / 2 - kQueueDrop * tag));
        queuer->setTag(tag);
        addChild(queuer, kCharactersZ);
    }
    return true;
}

bool ToiletScene::addWoman() {
    Chara* woman = Chara::create(kWomanPicture, true);
    if (woman == nullptr) {
        return false;
    }
    // The woman is placed by her node, not by her sprite as the queue is, and okanMove's targets
    // are node positions too.
    woman->setPosition(_winSize.width / 2 + kWomanOffset.x, _winSize.height / 2 + kWomanOffset.y);
    woman->setTag(kWomanTag);
    addChild(woman, kCharactersZ);
    return true;
}

bool ToiletScene::addPacingMan() {
    Chara* man = Chara::create(kPacingManPicture);
    if (man == nullptr) {
        return false;
    }
    const float y = _winSize.height / 2 + kPacingManOffset.y;
    man->setPosition(_winSize.width / 2 + kPacingManOffset.x, y);
    addChild(man, kPacingManZ);
    tessera::Sprite* sprite = man->getSprite();
    // Each call mirrors the man's sprite, so he turns twice per cycle and faces back the way he
    // came.
    const auto turn = [sprite] { sprite->setFlippedX(!sprite->isFlippedX()); };
    // From w/2 + 200 he first walks 100 left in 1 s; after that each leg covers 200 in 1 s between
    // w/2 + 100 and w/2 + 300, with a 0.5 s rest and a turn at each end, so a full cycle lasts 3
    // s.
    man->runAction(tessera::RepeatForever::create(tessera::Sequence::create(
        tessera::MoveTo::create(kPaceSeconds, tessera::Vec2(_winSize.width / 2 + kPaceNearX, y)),
        tessera::DelayTime::create(kPaceRestSeconds), tessera::CallFunc::create(turn),
        tessera::MoveTo::create(kPaceSeconds, tessera::Vec2(_winSize.width / 2 + kPaceFarX, y)),
        tessera::DelayTime::create(kPaceRestSeconds), tessera::CallFunc::create(turn))));
    man->setTag(kPacingManTag);
    return true;
}

// Between the toilets, over the woman while she stands in the middle.
void ToiletScene::addStripe() {
    // Opaque white and the full height of the screen, centred so that it spans from w/2 - 92.5 to
    // w/2 + 92.5.
    tessera::LayerColor* stripe =
        tessera::LayerColor::create(tessera::Color4B(255, 255, 255, 255), kStripeWidth, _winSize.height);
    stripe->setPosition(_winSize.width / 2 - kStripeWidth / 2, 0.0f);
    addChild(stripe, kStripeZ);
}

Chara* ToiletScene::getQueuer(int tag) const {
    // Tags outside 1 to 5 give null without any lookup, so the man (6) or the woman (7) is never
    // returned as a queuer; dynamic_cast also gives null for a child that is not a Chara.
    return tag >= 1 && tag <= kQueueLength ? dynamic_cast<Chara*>(getChildByTag(tag)) : nullptr;
}

Chara* ToiletScene::getPacingMan() const {
    return dynamic_cast<Chara*>(getChildByTag(kPacingManTag));
}

Chara* ToiletScene::getWoman() const {
    return dynamic_cast<Chara*>(getChildByTag(kWomanTag));
}

void ToiletScene::onEnter() {
    AbstractScene::onEnter();
    // One woman starts hopping every 0.3 s. A run of hops lasts 3 × 0.3 = 0.9 s, so three women
    // move at once, and each woman's turn comes round every 1.5 s.
    schedule(TE_SCHEDULE_SELECTOR(ToiletScene::hopNext), kHopInterval);
}

void ToiletScene::hopNext(float) {
    // A missing queuer is skipped but still uses up a turn, so the cycle stays five steps long.
    if (Chara* queuer = getQueuer(_nextHopper)) {
        queuer->getSprite()->runAction(tessera::Repeat::create(
            tessera::JumpBy::create(kHopSeconds, kHopStep, kHopHeight, 1), kHopsInARow));
    }
    // Wraps from 5 back to 1: the order is 1, 2, 3, 4, 5, 1 and so on.
    _nextHopper = _nextHopper == kQueueLength ? 1 : _nextHopper + 1;
}

void ToiletScene::update(float) {
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    for (int tag = 1; tag <= kQueueLength; ++tag) {
        Chara* queuer = getQueuer(tag);
        // Each run of hops moves a woman's sprite 60 right and 15 up. When her box covers the
        // middle point she is moved to the end, so the line cycles without end.
        if (queuer != nullptr && queuer->getSprite()->getBoundingBox().containsPoint(middle)) {
            queuer->getSprite()->setPosition(middle + kQueueEndOffset);
        }
    }
}

// Fired once, 3 to 7 s after init schedules it. The woman's target, h/2 + 70 at the middle x, lies
// under the stripe.
void ToiletScene::okanMove(float) {
    Chara* woman = getWoman();
    woman->runAction(tessera::Sequence::create(
        tessera::MoveTo::create(kWalkInSeconds,
                                tessera::Vec2(_winSize.width / 2, _winSize.height / 2 + kWomanRise)),
        tessera::DelayTime::create(kPauseSeconds), tessera::CallFunc::create([this] { turnToLeave(); }),
        tessera::MoveTo::create(
            kLeavingSeconds,
            tessera::Vec2(static_cast<float>(kLeavingWidthShare * _winSize.width), kLeavingY))));
}

void ToiletScene::turnToLeave() {
    // The 3 s limit starts here, at her turn, and not when she sets off.
    startAct(kLimitSeconds);
    getWoman()->getSprite()->setFlippedX(true);
}

bool ToiletScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // Tags 1 to 7 cover the queue, the man (6) and the woman (7).
    Chara* hit = touchFirstHit(touch, event, charasTagged(1, kWomanTag), OnHit::KeepActions);
    // On a hit on the culprit only the woman and the man freeze; the queue's hop timer keeps
    // running.
    if (hit != nullptr && hit->isCulprit()) {
        // She stops where she is, and so does the man.
        getWoman()->stopAllActions();
        getPacingMan()->stopAllActions();
    }
    // Claims the touch whether or not anything was hit.
    return true;
}
