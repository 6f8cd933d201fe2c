/*
 * Builds a minimal stage on the scene base: one culprit and four bystanders in a row, a bad act
 * started by a one-shot timer after entry, and touches handed to the characters with the culprit
 * first. create, createScene and running give the usual ways to make the stage and find it again,
 * and culpritPoint and bystanderPoint map the middle of each picture to scene coordinates for
 * taps.
 */
#include "support/game/TestStage.h"

#include "game/Chara.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Director.h"

namespace testing_support {

namespace {

constexpr const char* kPicture = "bus_person.png";
constexpr float kRowY = 400.0f;
constexpr float kSpacing = 200.0f;

}  // namespace

TestStage* TestStage::create(kStage stage) {
    auto* layer = new TestStage();
    return tessera::autoreleaseIfInitialised(layer, layer->initWithStage(stage));
}

tessera::Scene* TestStage::createScene(kStage stage) {
    return sceneHolding(create(stage));
}

TestStage* TestStage::running() {
    tessera::Scene* scene = tessera::Director::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<TestStage*>(scene->getChildren().at(0));
}

bool TestStage::initWithStage(kStage stage) {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = stage;
    // The culprit's place is its node's, the bystanders' their sprites': a
    // stage may keep a character's position in either.
    _culprit = Chara::create(kPicture, true);
    _culprit->setPosition(_winSize.width / 2, kRowY);
    addChild(_culprit);
    // With kSpacing 200 the bystanders stand 400 and 200 to each side of the middle: on a screen
    // 1136 wide, at x 168, 368, 768 and 968.
    const float offsets[kBystanders] = {-2.0f, -1.0f, 1.0f, 2.0f};
    for (float offset : offsets) {
        Chara* bystander = Chara::create(kPicture);
        bystander->setSpritePosition(tessera::Vec2(_winSize.width / 2 + offset * kSpacing, kRowY));
        addChild(bystander);
        _bystanders.push_back(bystander);
    }
    return true;
}

void TestStage::onEnter() {
    AbstractScene::onEnter();
    // The timer fires once, kActDelaySeconds (1 s) after entry, and beginBadAct then starts the
    // act.
    scheduleOnce(TE_SCHEDULE_SELECTOR(TestStage::beginBadAct), kActDelaySeconds);
}

void TestStage::beginBadAct(float) {
    startAct();
}

bool TestStage::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // The culprit heads the order handed to touchFirstHit, followed by the bystanders in the order
    // they were added.
    std::vector<Chara*> order{_culprit};
    order.insert(order.end(), _bystanders.begin(), _bystanders.end());
    touchFirstHit(touch, event, order, OnHit::KeepActions);
    // Returns true whether or not a character was hit.
    return true;
}

tessera::Vec2 TestStage::culpritPoint() {
    return _culprit->convertToWorldSpace(_culprit->getSprite()->getPosition());
}

tessera::Vec2 TestStage::bystanderPoint(int index) {
    // Indexes 0 to 3 run from left to right, in the order the offsets were added.
    Chara* bystander = _bystanders[index];
    return bystander->convertToWorldSpace(bystander->getSprite()->getPosition());
}

}  // namespace testing_support
