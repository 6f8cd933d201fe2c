#include "game/stages/GattaiScene.h"

#include <iterator>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "tessera/2d/Animate.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kFlyingEffect = "gattai0";
constexpr const char* kAssemblyEffect = "gattai1";

// The backdrop's two loops of lines, 0.05 s a picture: speed lines while the
// parts fly, focus lines once the robot assembles. It is drawn over the
// robot, which shows between its lines.
const std::vector<const char*> kSpeedLines = {"speed1.png", "speed2.png", "speed3.png"};
const std::vector<const char*> kFocusLines = {"concentration1.png", "concentration2.png",
                                              "concentration3.png"};
constexpr float kLinesSecondsEach = 0.05f;
constexpr int kBackdropZ = 100;

// The parts fly up in this order, one a second, from below the screen
// through its middle and out at the top.
constexpr const char* kFlyingParts[] = {"leg1.png",   "leg2.png", "hand.png",
                                        "kinoko.png", "body.png", "head.png"};
constexpr float kFirstFlightDelay = 0.8f;
constexpr double kFlightEndShare = 1.5;
constexpr float kFlightSeconds = 0.3f;
constexpr float kFlightPauseSeconds = 0.5f;

constexpr float kAssemblySeconds = 7.5f;

// A place on the screen: shares of the window's width and height, plus
// offsets, the products in double precision.
struct Place {
    double widthShare;
    float x;
    double heightShare;
    float y;
};

// The assembled robot, each part tagged, gliding from its start to its end
// in 3 s.
struct RobotPart {
    const char* image;
    Place start;
    Place end;
};

constexpr int kBodyTag = 0;
constexpr int kHandTag = 1;
constexpr int kMushroomTag = 2;
constexpr int kHeadTag = 3;
constexpr int kRightLegTag = 4;
constexpr int kLeftLegTag = 5;
constexpr RobotPart kRobotParts[] = {
    {"gattai_body.png", {0.5, 0.0f, 0.6, 0.0f}, {0.5, 0.0f, 0.6, 0.0f}},
    {"gattai_hand.png", {0.5, 250.0f, 0.65, 0.0f}, {0.5, 200.0f, 0.65, 0.0f}},
    {"gattai_kinoko.png", {0.3, 0.0f, 0.65, 0.0f}, {0.4, -50.0f, 0.65, 0.0f}},
    {"gattai_head.png", {0.5, 20.0f, 0.95, 0.0f}, {0.5, 20.0f, 0.85, 10.0f}},
    {"gattai_leg_right.png", {0.5, 50.0f, 0.5, -200.0f}, {0.5, 50.0f, 0.5, -130.0f}},
    {"gattai_leg_left.png", {0.5, -120.0f, 0.5, -180.0f}, {0.5, -120.0f, 0.5, -100.0f}},
};
// On the narrow screen the mushroom stands further left.
constexpr float kNarrowScreenMushroomShift = 22.0f;
constexpr float kGlideSeconds = 3.0f;
constexpr int kRobotZ = 5;

// The sparks at the robot's joints, from the middle of the screen, with their
// turns in degrees; they start 2 s after the robot assembles.
struct Spark {
    float x;
    float y;
    float rotation;
};
constexpr Spark kSparks[] = {
    {-90.0f, 90.0f, -90.0f}, {10.0f, 150.0f, 0.0f},  {-34.0f, -20.0f, 20.0f},
    {25.0f, -20.0f, -18.0f}, {90.0f, 90.0f, -90.0f},
};
constexpr float kSparksDelay = 2.0f;
const std::vector<const char*> kSparkPictures = {"electric1.png", "electric2.png", "electric3.png"};
constexpr float kSparkSecondsEach = 0.05f;

tessera::Vec2 placeOn(const tessera::Size& window, const Place& place) {
    return tessera::Vec2(static_cast<float>(place.widthShare * window.width) + place.x,
                         static_cast<float>(place.heightShare * window.height) + place.y);
}

}  // namespace

GattaiScene* GattaiScene::create() {
    auto* layer = new GattaiScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* GattaiScene::createScene() {
    return sceneHolding(create());
}

GattaiScene::~GattaiScene() {
    AppDelegate::unloadEffect(kFlyingEffect);
    AppDelegate::unloadEffect(kAssemblyEffect);
}

bool GattaiScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _ready = false;
    AppDelegate::preloadEffect(kFlyingEffect);
    AppDelegate::preloadEffect(kAssemblyEffect);
    _stage = kStageGattai;
    _backdrop =
        addPicture(kSpeedLines[0], tessera::Vec2(_winSize.width / 2, _winSize.height / 2), kBackdropZ);
    if (_backdrop == nullptr || !robotPicturesLoad()) {
        tessera::log("GattaiScene: the stage's pictures are missing");
        return false;
    }
    _backdrop->runAction(tessera::RepeatForever::create(animationOf(kSpeedLines, kLinesSecondsEach)));
    return true;
}

// The robot assembles later; its pictures are checked at the start.
bool GattaiScene::robotPicturesLoad() {
    bool allLoad = true;
    for (const RobotPart& part : kRobotParts) {
        allLoad = picturesLoad({part.image}) && allLoad;
    }
    return allLoad;
}

void GattaiScene::onEnter() {
    AbstractScene::onEnter();
    flyPartsUp();
    scheduleOnce(TE_SCHEDULE_SELECTOR(GattaiScene::OnFinishedShowingParts), kAssemblySeconds);
}

// One flight each, with its sound as it passes the middle.
void GattaiScene::flyPartsUp() {
    const float x = _winSize.width / 2;
    for (int index = 0; index < static_cast<int>(std::size(kFlyingParts)); ++index) {
        tessera::Sprite* part = addPicture(
            kFlyingParts[index], tessera::Vec2(x, static_cast<float>(-kFlightEndShare * _winSize.height)), 0);
        if (part == nullptr) {
            continue;
        }
        part->runAction(tessera::Sequence::create(
            tessera::DelayTime::create(static_cast<float>(index) + kFirstFlightDelay),
            tessera::MoveTo::create(kFlightSeconds, tessera::Vec2(x, _winSize.height / 2)),
            tessera::CallFunc::create([] { AppDelegate::playEffect(kFlyingEffect); }),
            tessera::DelayTime::create(kFlightPauseSeconds),
            tessera::MoveTo::create(
                kFlightSeconds, tessera::Vec2(x, static_cast<float>(kFlightEndShare * _winSize.height)))));
    }
}

void GattaiScene::OnFinishedShowingParts(float) {
    AppDelegate::playEffect(kAssemblyEffect);
    _backdrop->stopAllActions();
    _backdrop->runAction(tessera::RepeatForever::create(animationOf(kFocusLines, kLinesSecondsEach)));
    startAct();
    // In the order they are drawn, each over the ones before.
    addPart(kHeadTag);
    addPart(kMushroomTag);
    addSpark(0);
    addPart(kBodyTag);
    for (int spark = 1; spark < static_cast<int>(std::size(kSparks)); ++spark) {
        addSpark(spark);
    }
    addPart(kHandTag);
    addPart(kRightLegTag);
    addPart(kLeftLegTag);
    _ready = true;
}

void GattaiScene::addPart(int tag) {
    const RobotPart& part = kRobotParts[tag];
    Chara* chara = Chara::create(part.image, tag == kMushroomTag);
    if (chara == nullptr) {
        return;
    }
    const tessera::Vec2 shift(tag == kMushroomTag ? -narrowScreenOffset(kNarrowScreenMushroomShift) : 0.0f,
                              0.0f);
    const tessera::Vec2 start = placeOn(_winSize, part.start) + shift;
    const tessera::Vec2 end = placeOn(_winSize, part.end) + shift;
    chara->setSpritePosition(start);
    chara->setTag(tag);
    addChild(chara, kRobotZ);
    if (!end.equals(start)) {
        chara->getSprite()->runAction(tessera::MoveTo::create(kGlideSeconds, end));
    }
}

void GattaiScene::addSpark(int spark) {
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    tessera::Sprite* sprite =
        addPicture(kSparkPictures[0], middle + tessera::Vec2(kSparks[spark].x, kSparks[spark].y), kRobotZ);
    if (sprite == nullptr) {
        return;
    }
    sprite->setRotation(kSparks[spark].rotation);
    sprite->setVisible(false);
    sprite->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kSparksDelay), tessera::CallFunc::create([sprite] {
            sprite->setVisible(true);
            sprite->runAction(tessera::RepeatForever::create(animationOf(kSparkPictures, kSparkSecondsEach)));
        })));
}

Chara* GattaiScene::getPart(int tag) const {
    return tag >= kBodyTag && tag <= kLeftLegTag ? dynamic_cast<Chara*>(getChildByTag(tag)) : nullptr;
}

bool GattaiScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    if (!_ready) {
        return false;
    }
    touchFirstHit(touch, event, charasTagged(kBodyTag, kLeftLegTag), OnHit::KeepActions);
    return true;
}
