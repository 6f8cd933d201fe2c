/*
 * Runs the bus-stop stage. init builds a queue of five Charas tagged 0 (the front) to 4, the
 * queue-jumper as the culprit Chara, and a pole. onEnter walks the queue in from the upper right
 * one person at a time, and after 2.2 s walks the jumper in from the left. A speech bubble pops,
 * hides, and after a random pause yokohairi runs the jumper to the front person's place. The front
 * person is shoved 100 to the right, changes picture and hops away, and the act starts when the
 * jumper arrives.
 */
#include "game/stages/BusScene.h"

#include <cstdlib>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/Hide.h"
#include "tessera/2d/JumpTo.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/ScaleTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kPersonPicture = "bus_person.png";
constexpr const char* kShovedPersonPicture = "bus_surprisedPerson.png";
constexpr const char* kPolePicture = "poll.png";
constexpr const char* kBubblePicture = "bus_f.png";
constexpr const char* kShovePicture = "effect.png";

// Queue person t stands at the front's place plus t steps up and to the
// right; tag 0 is the front.
constexpr int kQueueLength = 5;
// With a 640 × 960 screen the front stands at (400, 515); tag 4 stands 4 steps further, at (740,
// 683).
const tessera::Vec2 kFrontOffset(80.0f, 35.0f);
const tessera::Vec2 kQueueStep(85.0f, 42.0f);
// Everyone in the queue and the queue-jumper start this far from their places.
const tessera::Vec2 kQueueEntryOffset(500.0f, 500.0f);
constexpr float kQueueArrivalInterval = 0.3f;
constexpr float kQueueWalkSeconds = 0.4f;

const tessera::Vec2 kQueueJumperOffset(-330.0f, 35.0f);
constexpr float kQueueJumperWalkIn = 500.0f;
constexpr float kQueueJumperSetsOff = 2.2f;
constexpr float kQueueJumperWalkSeconds = 0.4f;
constexpr float kQueueJumperWaits = 0.8f;
constexpr float kQueueJumperRunSeconds = 0.2f;

const tessera::Vec2 kPoleOffset(-90.0f, 50.0f);

const tessera::Vec2 kBubbleOffset(-330.0f, 255.0f);
constexpr float kBubblePopSeconds = 0.1f;
constexpr float kBubbleOvershoot = 1.2f;
constexpr float kBubbleShownSeconds = 1.0f;

constexpr float kShoveStep = 100.0f;
constexpr float kShoveShownSeconds = 0.2f;
constexpr float kHopDistance = 600.0f;
constexpr float kHopSeconds = 3.0f;
constexpr float kHopHeight = 10.0f;
constexpr int kHops = 15;

// The pause between the bubble hiding and the push, in [0, 2) s: a fraction
// from the first draw, a whole second or none from the second.
float randomHesitation() {
    const double fraction = randomFraction();
    // Gives 0 or 1, so a fraction of 0.4 with an odd draw gives a pause of 1.4 s.
    const int wholeSeconds = std::rand() % 2;
    return static_cast<float>(fraction + wholeSeconds);
}

}  // namespace

BusScene* BusScene::create() {
    auto* layer = new BusScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* BusScene::createScene() {
    return sceneHolding(create());
}

bool BusScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageBus;
    if (!addQueue() || !addQueueJumper() || !addPole()) {
        tessera::log("BusScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

bool BusScene::addQueue() {
    const tessera::Vec2 front(_winSize.width / 2 + kFrontOffset.x, _winSize.height / 2 + kFrontOffset.y);
    // The back of the queue first, so that each person is drawn over the one behind.
    for (int tag = kQueueLength - 1; tag >= 0; --tag) {
        Chara* person = Chara::create(kPersonPicture);
        if (person == nullptr) {
            return false;
        }
        const tessera::Vec2 place(front.x + kQueueStep.x * tag, front.y + kQueueStep.y * tag);
        // introduceQueue subtracts this same offset, so each person walks back onto the place
        // computed here.
        person->setPosition(place + kQueueEntryOffset);
        person->setTag(tag);
        addChild(person, 0);
    }
    return true;
}

bool BusScene::addQueueJumper() {
    _culprit = Chara::create(kPersonPicture, true);
    if (_culprit == nullptr) {
        return false;
    }
    // Mirrored, facing the way he walks in, until he pushes in.
    _culprit->setPosition(_winSize.width / 2 + kQueueJumperOffset.x - kQueueJumperWalkIn,
                          _winSize.height / 2 + kQueueJumperOffset.y);
    _culprit->setScaleX(-1.0f);
    addChild(_culprit, 0);
    return true;
}

bool BusScene::addPole() {
    Chara* pole = Chara::create(kPolePicture);
    if (pole == nullptr) {
        return false;
    }
    pole->setSpritePosition(
        tessera::Vec2(_winSize.width / 2 + kPoleOffset.x, _winSize.height / 2 + kPoleOffset.y));
    addChild(pole, 0);
    return true;
}

Chara* BusScene::getQueuePerson(int tag) const {
    // The cast makes the result null for a child with this tag that is not a Chara; tags 0 to 4
    // are set only on queue members here.
    return dynamic_cast<Chara*>(getChildByTag(tag));
}

void BusScene::onEnter() {
    AbstractScene::onEnter();
    introduceQueue();
    introduceQueueJumper();
}

// Person t sets off at 0.3 t s, so tag 4 starts at 1.2 s and stands in place by 1.6 s, before the
// jumper sets off at 2.2 s.
void BusScene::introduceQueue() {
    for (int tag = 0; tag < kQueueLength; ++tag) {
        Chara* person = getQueuePerson(tag);
        person->runAction(tessera::Sequence::create(
            tessera::DelayTime::create(kQueueArrivalInterval * tag),
            tessera::MoveTo::create(kQueueWalkSeconds, person->getPosition() - kQueueEntryOffset)));
    }
}

void BusScene::introduceQueueJumper() {
    const tessera::Vec2 start = _culprit->getPosition();
    // The jumper walks from 2.2 s to 2.6 s and waits until 3.4 s. The bubble then takes 0.2 s to
    // pop and 1 s shown, and hides at 4.6 s. The push comes 0 to 2 s after that.
    _culprit->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kQueueJumperSetsOff),
        tessera::MoveTo::create(kQueueJumperWalkSeconds,
                                tessera::Vec2(start.x + kQueueJumperWalkIn, start.y)),
        tessera::DelayTime::create(kQueueJumperWaits), tessera::CallFunc::create([this] { showBubble(); })));
}

void BusScene::showBubble() {
    // Without its picture the bubble still keeps the time until the push.
    tessera::Node* bubble = tessera::Sprite::create(kBubblePicture);
    if (bubble == nullptr) {
        bubble = tessera::Node::create();
    }
    bubble->setPosition(_winSize.width / 2 + kBubbleOffset.x, _winSize.height / 2 + kBubbleOffset.y);
    bubble->setScale(0.0f);
    addChild(bubble, 0);
    const float hesitation = randomHesitation();
    bubble->runAction(tessera::Sequence::create(
        tessera::ScaleTo::create(kBubblePopSeconds, kBubbleOvershoot),
        tessera::ScaleTo::create(kBubblePopSeconds, 1.0f), tessera::DelayTime::create(kBubbleShownSeconds),
        tessera::Hide::create(), tessera::DelayTime::create(hesitation),
        tessera::CallFunc::create([this] { yokohairi(); })));
}

void BusScene::yokohairi() {
    Chara* front = getQueuePerson(0);
    // Read when the push happens, so the jumper runs to where the front person stands at that
    // moment.
    const tessera::Vec2 frontPlace = front->getPosition();
    // The jumper's 0.2 s run and the front person's 0.2 s delay are equal, so the shove lands as
    // the jumper arrives.
    _culprit->runAction(
        tessera::Sequence::create(tessera::MoveTo::create(kQueueJumperRunSeconds, frontPlace),
                                  tessera::CallFunc::create([this] { onQueueJumperArrived(); })));
    front->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kQueueJumperRunSeconds),
        tessera::CallFunc::create([this, front, frontPlace] { shoveFrontPerson(front, frontPlace); }),
        tessera::JumpTo::create(kHopSeconds, tessera::Vec2(frontPlace.x + kHopDistance, frontPlace.y),
                                kHopHeight, kHops)));
}

void BusScene::onQueueJumperArrived() {
    startAct();
    // The mirroring from addQueueJumper is undone once he has pushed in.
    _culprit->setScaleX(1.0f);
}

void BusScene::shoveFrontPerson(Chara* front, const tessera::Vec2& from) {
    AppDelegate::playEffect("b");
    const tessera::Vec2 shovedTo(from.x + kShoveStep, from.y);
    front->setPosition(shovedTo);
    front->getSprite()->setTexture(kShovedPersonPicture);
    // The effect is optional: without its picture the shove still happens, only unseen. When
    // present it shows at the shoved place for 0.2 s.
    if (tessera::Sprite* shove = addPicture(kShovePicture, shovedTo, 0)) {
        shove->runAction(tessera::Sequence::create(tessera::DelayTime::create(kShoveShownSeconds),
                                                   tessera::Hide::create()));
    }
}

bool BusScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // The jumper comes first in the order given to touchFirstHit. The queue follows, as returned
    // by charasTagged for tags 0 to 4.
    std::vector<Chara*> order{_culprit};
    for (Chara* person : charasTagged(0, kQueueLength - 1)) {
        order.push_back(person);
    }
    touchFirstHit(touch, event, order, OnHit::StopActions);
    return true;
}
