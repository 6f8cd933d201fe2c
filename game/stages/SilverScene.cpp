/*
 * Builds the train stage and runs its one bad act. init lays the background, seats five passengers
 * with the young man on a random seat, and sets the standing woman walking toward him, which needs
 * the young man already placed; the sleeping picture and the bubble are only checked there, for
 * later use. Each frame update compares her x with his, and the first time she is close enough
 * startSleeping swaps his picture, adds the bubble and starts the act. Touches go to the first
 * character hit, the woman before the passengers.
 */
#include "game/stages/SilverScene.h"

#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kBackgroundPicture = "bg_train.png";
constexpr const char* kYoungManPicture = "train_young.png";
constexpr const char* kSleepingYoungManPicture = "train_young_sleep.png";
constexpr const char* kOldManPicture = "train_gge.png";
constexpr const char* kOldWomanPicture = "train_bba.png";
constexpr const char* kStandingWomanPicture = "train_bba_standing.png";
constexpr const char* kBubblePicture = "hanachochin.png";

// Seat i, tagged i, is at (w/2 - 360 + 95 i, 0.65 h - 15 i); the young man
// never sits on seat 0.
constexpr int kSeats = 5;
constexpr float kFirstSeatLeftOfMiddle = 360.0f;
constexpr float kSeatSpacing = 95.0f;
constexpr double kSeatHeightShare = 0.65;
constexpr float kSeatDrop = 15.0f;
constexpr int kStandingWomanTag = 6;

// The woman starts a screen's width right of the middle and a screen's
// height down, and walks for 3 s plus a fraction plus 0, 1 or 2 s to stand
// 100 left of and below the young man.
const tessera::Vec2 kWomanStartOffset(1136.0f, -640.0f);
const tessera::Vec2 kWomanStandOffset(-100.0f, -100.0f);
constexpr float kShortestWalkSeconds = 3.0f;
constexpr int kWalkWholeSecondChoices = 3;
// He falls asleep once she is less than this far to his right.
constexpr float kSleepDistance = 250.0f;
const tessera::Vec2 kBubblePlace(6.0f, 270.0f);

// The train sways everyone, up 2 and back every 0.1 s.
constexpr float kSwayHeight = 2.0f;
constexpr float kSwaySeconds = 0.05f;

tessera::RepeatForever* sway() {
    return tessera::RepeatForever::create(
        tessera::Sequence::create(tessera::MoveBy::create(kSwaySeconds, tessera::Vec2(0.0f, kSwayHeight)),
                                  tessera::MoveBy::create(kSwaySeconds, tessera::Vec2(0.0f, -kSwayHeight))));
}

}  // namespace

SilverScene* SilverScene::create() {
    auto* layer = new SilverScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* SilverScene::createScene() {
    return sceneHolding(create());
}

bool SilverScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    // Reseeded before the draws in addPassengers and addStandingWoman, which choose the seat, the
    // passengers and the length of her walk.
    reseedRandomWithCurrentTime();
    _sleeping = false;
    const bool hasBackground =
        addPicture(kBackgroundPicture, tessera::Vec2(_winSize.width / 2, _winSize.height / 2), 0) != nullptr;
    _stage = kStageWakamono;
    // The || chain stops at the first failure, so addStandingWoman runs only once addPassengers
    // has set _youngMan, whose position it reads.
    if (!hasBackground || !addPassengers() || !addStandingWoman() ||
        !picturesLoad({kSleepingYoungManPicture, kBubblePicture})) {
        tessera::log("SilverScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

bool SilverScene::addPassengers() {
    // A draw of 7 gives 7 % 4 + 1 = 4, the rightmost seat.
    _youngSeat = randomNumber() % (kSeats - 1) + 1;
    for (int seat = 0; seat < kSeats; ++seat) {
        const bool isYoungMan = seat == _youngSeat;
        // Every other seat holds an old man when the fraction is at most 0.5, an old woman
        // otherwise.
        Chara* passenger = isYoungMan                ? Chara::create(kYoungManPicture, true)
                           : randomFraction() <= 0.5 ? Chara::create(kOldManPicture)
                                                     : Chara::create(kOldWomanPicture);
        if (passenger == nullptr) {
            return false;
        }
        // Seat 3, for instance, stands at w/2 - 360 + 285 = w/2 - 75 and 0.65 h - 45.
        passenger->setPosition(
            _winSize.width / 2 - kFirstSeatLeftOfMiddle + kSeatSpacing * seat,
            static_cast<float>(kSeatHeightShare * _winSize.height - static_cast<double>(kSeatDrop) * seat));
        // The tag is the seat, and onTouchBegan finds the passengers by it.
        passenger->setTag(seat);
        if (isYoungMan) {
            // He keeps still.
            _youngMan = passenger;
        } else {
            passenger->runAction(sway());
        }
        addChild(passenger);
    }
    return true;
}

bool SilverScene::addStandingWoman() {
    _standingWoman = Chara::create(kStandingWomanPicture);
    if (_standingWoman == nullptr) {
        return false;
    }
    _standingWoman->setTag(kStandingWomanTag);
    _standingWoman->setPosition(tessera::Vec2(_winSize.width / 2, _winSize.height / 2) + kWomanStartOffset);
    // A fraction of 0.4 and a draw of 5, giving 5 % 3 = 2, make a walk of 3 + 0.4 + 2 = 5.4 s.
    const double fraction = randomFraction();
    const int wholeSeconds = randomNumber() % kWalkWholeSecondChoices;
    const float walkSeconds = static_cast<float>(kShortestWalkSeconds + fraction + wholeSeconds);
    // Her goal is read from the young man's position once, here, and the MoveTo keeps it to the
    // end.
    _standingWoman->runAction(tessera::Sequence::create(
        tessera::MoveTo::create(walkSeconds, _youngMan->getPosition() + kWomanStandOffset),
        tessera::CallFunc::create([this] { onWomanArrived(); })));
    addChild(_standingWoman);
    return true;
}

void SilverScene::onWomanArrived() {
    // She turns round only on arrival, and sways with the others from then on.
    _standingWoman->getSprite()->setFlippedX(true);
    _standingWoman->runAction(sway());
}

void SilverScene::update(float) {
    // She starts right of every seat and ends left of him, so her x falls below his plus 250 on
    // the way; _sleeping makes the change happen only once.
    if (!_sleeping && _standingWoman->getPositionX() < _youngMan->getPositionX() + kSleepDistance) {
        _sleeping = true;
        startSleeping();
    }
}

void SilverScene::startSleeping() {
    tessera::Sprite* sprite = _youngMan->getSprite();
    // Only his sprite's texture changes; his position and tag stay, so touches still find him.
    sprite->setTexture(kSleepingYoungManPicture);
    // When the bubble cannot be made the act still starts, without it; added to his sprite, the
    // bubble moves with it.
    if (tessera::Sprite* bubble = tessera::Sprite::create(kBubblePicture)) {
        bubble->setPosition(kBubblePlace);
        sprite->addChild(bubble);
    }
    startAct();
}

bool SilverScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // Returning true claims every touch, whether or not a character was hit.
    touchFirstHit(touch, event, charasTagged(this, {kStandingWomanTag, 5, 4, 3, 2, 1, 0}),
                  OnHit::KeepActions);
    return true;
}
