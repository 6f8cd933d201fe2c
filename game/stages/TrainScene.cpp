#include "game/stages/TrainScene.h"

#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Sprite.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kCarPicture = "train_body.png";
constexpr const char* kPassengerPicture = "passenger.png";
constexpr const char* kPhoningPassengerPicture = "passenger_phone.png";
constexpr const char* kTrainMusic = "train.mp3";

// Passengers are tagged 1 to 3 in the first car and 4 to 6 in the second,
// from the front; the middle one of the second car phones.
constexpr int kPassengersPerCar = 3;
constexpr int kPhoningPassengerTag = 5;
// A passenger sits 100 in from either end of the car or in its middle.
constexpr float kWindowInset = 100.0f;

// Global z orders: the cars over the passengers seen through their windows,
// and the end's overlay and logo over the cars.
constexpr float kPassengerGlobalZ = 196.0f;
constexpr float kCarGlobalZ = 197.0f;
constexpr float kEndGlobalZ = 198.0f;

// The cars run 50 above the middle from x 1706 and 2840 to -2840 and -1706
// in 5 s: 4546 to the left at one speed.
constexpr float kCarRise = 50.0f;
constexpr float kFirstCarStart = 1706.0f;
constexpr float kSecondCarStart = 2840.0f;
constexpr float kTrainRunSeconds = 5.0f;
// On both screens the counter starts as the second car's middle passes
// 1136, and the stage ends once its right end has passed -568.
constexpr float kCounterStartX = 1136.0f;
constexpr float kDepartedX = -568.0f;

}  // namespace

TrainScene* TrainScene::create() {
    auto* layer = new TrainScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* TrainScene::createScene() {
    return sceneHolding(create());
}

bool TrainScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _departureCheck = true;
    _culpritHit = false;
    TesseraAudio::SimpleAudioEngine::getInstance()->preloadBackgroundMusic(kTrainMusic);
    AppDelegate::playBgm(kTrainMusic, true);
    _stage = kStageJikochu;
    _counterStarted = false;
    _firstCar = addCar(kFirstCarStart, 1, -1);
    _secondCar = addCar(kSecondCarStart, kPassengersPerCar + 1, kPhoningPassengerTag);
    if (_firstCar == nullptr || _secondCar == nullptr) {
        tessera::log("TrainScene: the stage's pictures are missing");
        return false;
    }
    setEndGlobalZOrder(kEndGlobalZ);
    return true;
}

tessera::Sprite* TrainScene::addCar(float x, int firstTag, int culpritTag) {
    tessera::Sprite* car = addPicture(kCarPicture, tessera::Vec2(x, _winSize.height / 2 + kCarRise), 0);
    if (car == nullptr) {
        return nullptr;
    }
    const tessera::Size size = car->getContentSize();
    const float seats[kPassengersPerCar] = {kWindowInset, size.width / 2, size.width - kWindowInset};
    for (int seat = 0; seat < kPassengersPerCar; ++seat) {
        const int tag = firstTag + seat;
        Chara* passenger = tag == culpritTag ? Chara::create(kPhoningPassengerPicture, true)
                                             : Chara::create(kPassengerPicture);
        if (passenger == nullptr) {
            return nullptr;
        }
        passenger->setSpritePosition(tessera::Vec2(seats[seat], size.height / 2));
        passenger->setTag(tag);
        passenger->setGlobalZOrder(kPassengerGlobalZ);
        car->addChild(passenger);
    }
    car->setGlobalZOrder(kCarGlobalZ);
    return car;
}

void TrainScene::onEnter() {
    AbstractScene::onEnter();
    const float y = _winSize.height / 2 + kCarRise;
    _firstCar->runAction(tessera::MoveTo::create(kTrainRunSeconds, tessera::Vec2(-kSecondCarStart, y)));
    _secondCar->runAction(tessera::MoveTo::create(kTrainRunSeconds, tessera::Vec2(-kFirstCarStart, y)));
}

void TrainScene::update(float) {
    if (!_counterStarted && _secondCar->getPositionX() < kCounterStartX) {
        startFrameCounter();
        _counterStarted = true;
    }
    if (_departureCheck && !_culpritHit &&
        _secondCar->getPositionX() + _secondCar->getContentSize().width / 2 < kDepartedX) {
        finishOnLongTimePassed(0.0f);
        _departureCheck = false;
    }
}

bool TrainScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    std::vector<Chara*> order = charasTagged(_firstCar, {1, 2, 3});
    for (Chara* passenger : charasTagged(_secondCar, {4, 5, 6})) {
        order.push_back(passenger);
    }
    Chara* hit = touchFirstHit(touch, event, order, OnHit::KeepActions);
    if (hit != nullptr && hit->isCulprit()) {
        _culpritHit = true;
        schedule(TE_SCHEDULE_SELECTOR(AbstractScene::fadeOutBgm));
    }
    return true;
}
