#include "game/stages/GateScene.h"

#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kOpenGatePicture = "gateOpen.png";
constexpr const char* kShutGatePicture = "gateNormal.png";
constexpr const char* kTicketPicture = "suica.png";
constexpr const char* kWatermelonPicture = "watermelon.png";

const tessera::Vec2 kGateOffset(-100.0f, 50.0f);
// The front of the cabinet stands before the aisle and is drawn over the
// passenger.
const tessera::Vec2 kGateFrontOffset(100.0f, -50.0f);
constexpr int kGateFrontZ = 198;

// A passage: in from the upper right, off the screen, to the reader; the gate
// opens and shuts; out at the lower left. 1.5 s in all.
constexpr double kEntryShare = 1.2;
const tessera::Vec2 kReaderOffset(50.0f, 50.0f);
const tessera::Vec2 kExit(-200.0f, -50.0f);
constexpr float kSetsOffSeconds = 0.1f;
constexpr float kWalkSeconds = 0.5f;
constexpr float kGateOpenSeconds = 0.2f;
constexpr float kPassedSeconds = 0.2f;

// One passenger in three holds a watermelon.
constexpr int kPassengerKinds = 3;

}  // namespace

GateScene* GateScene::create() {
    auto* layer = new GateScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* GateScene::createScene() {
    return sceneHolding(create());
}

bool GateScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _started = false;
    _stage = kStageGate;
    if (!addGate() || !addPassenger()) {
        tessera::log("GateScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

bool GateScene::addGate() {
    _gate = Chara::create(kOpenGatePicture);
    _gateFront = Chara::create(kShutGatePicture);
    if (_gate == nullptr || _gateFront == nullptr) {
        return false;
    }
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    _gate->setSpritePosition(middle + kGateOffset);
    addChild(_gate, 0);
    _gateFront->setSpritePosition(middle + kGateFrontOffset);
    addChild(_gateFront, kGateFrontZ);
    return true;
}

// Made with the stage, so that a missing picture passes the stage over, and
// added after the gate, so that it is drawn over the gate as if it came at
// entry.
bool GateScene::addPassenger() {
    _passenger = Chara::create(kTicketPicture);
    if (_passenger == nullptr) {
        return false;
    }
    addChild(_passenger, 0);
    return true;
}

void GateScene::onEnter() {
    AbstractScene::onEnter();
    reseedRandomWithCurrentTime();
    nextPassenger();
}

void GateScene::nextPassenger() {
    const tessera::Vec2 entry(static_cast<float>(kEntryShare * _winSize.width),
                              static_cast<float>(kEntryShare * _winSize.height));
    const tessera::Vec2 reader(_winSize.width / 2 + kReaderOffset.x, _winSize.height / 2 + kReaderOffset.y);
    tessera::Sprite* walker = _passenger->getSprite();
    walker->setPosition(entry);
    walker->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kSetsOffSeconds), tessera::MoveTo::create(kWalkSeconds, reader),
        tessera::CallFunc::create([this] { showGate(kOpenGatePicture); }),
        tessera::DelayTime::create(kGateOpenSeconds),
        tessera::CallFunc::create([this] { showGate(kShutGatePicture); }),
        tessera::MoveTo::create(kWalkSeconds, kExit), tessera::DelayTime::create(kPassedSeconds),
        tessera::CallFunc::create([this] { showGate(kOpenGatePicture); }),
        tessera::CallFunc::create([this] { choosePassenger(); })));
}

void GateScene::showGate(const char* picture) {
    _gate->getSprite()->setTexture(picture);
}

void GateScene::choosePassenger() {
    showGate(kOpenGatePicture);
    const bool watermelon = randomNumber() % kPassengerKinds == 0;
    _passenger->getSprite()->setTexture(watermelon ? kWatermelonPicture : kTicketPicture);
    _passenger->setCulprit(watermelon);
    // Counted from the first watermelon, still off the screen, and never
    // again: later watermelons are graded against the same counter and limit.
    if (watermelon && !_started) {
        _started = true;
        startAct();
    }
    nextPassenger();
}

void GateScene::update(float dt) {
    AbstractScene::update(dt);
    // A knocked ticket holder comes back as it was, its passage begun again.
    if (_passenger->isDone()) {
        _passenger->resetKnock();
        nextPassenger();
    }
}

bool GateScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    if (_passenger->isKnocked() || _passenger->isDone()) {
        return true;
    }
    if (touchFirstHit(touch, event, {_passenger}, OnHit::StopActions) != nullptr && _passenger->isCulprit()) {
        unscheduleUpdate();
    }
    return true;
}
