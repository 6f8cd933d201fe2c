/*
 * Runs the tissue stage: a man beside a box hands tissues to two passers-by who cross the screen
 * again and again. Each pass begins in dressForPass, which puts the passer-by back at the left and
 * draws her look and tag, one pass in five being refused. Every frame update checks whether one
 * stands in the stretch before the man; a served one switches him to his handing picture, a
 * refused one starts the 5 s act, once. Touches test the two passers-by and the man each on its
 * own, and hitting the man ends the frame checks.
 */
#include "game/stages/TissueScene.h"

#include <vector>

#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kBoxPicture = "tissueBox.png";
constexpr const char* kWaitingManPicture = "tissueMan01.png";
constexpr const char* kHandingManPicture = "tissueMan02.png";
constexpr const char* kFirstGirlPicture = "tissue_girl1.png";
constexpr const char* kSecondGirlPicture = "tissue_girl2.png";
constexpr const char* kRefusedGirlPicture = "tissue_girl_ugly.png";

constexpr int kBoxTag = 0;
constexpr int kManTag = 1;
// The first passer-by wears this tag only until her first pass begins, when dressForPass gives her
// 3 or 99.
constexpr int kFirstGirlTag = 2;
// The tags a passer-by wears on a pass: one who gets a tissue, or one who
// does not.
constexpr int kServedTag = 3;
constexpr int kRefusedTag = 99;

const tessera::Vec2 kBoxOffset(350.0f, 40.0f);
const tessera::Vec2 kManOffset(200.0f, 100.0f);

// Each pass crosses from far left of the screen to its right in 4 s; the
// second passer-by sets off 2 s after the first.
constexpr float kPassStartX = -568.0f;
// A pass covers 1236 + 568 = 1804 in 4 s, 451 a second.
constexpr float kPassEndX = 1236.0f;
constexpr float kPassSeconds = 4.0f;
constexpr float kSecondGirlDelay = 2.0f;
// One pass in five is refused.
constexpr int kRefusalChoices = 5;
// Only a draw leaving 3 after % 5 is refused: 8 is, 7 is not.
constexpr int kRefusalDraw = 3;

// A passer-by stands before the man in the stretch this far to his left.
constexpr float kHandingReach = 300.0f;

constexpr float kLimitSeconds = 5.0f;

}  // namespace

TissueScene* TissueScene::create() {
    auto* layer = new TissueScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* TissueScene::createScene() {
    return sceneHolding(create());
}

bool TissueScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageTissue;
    // The passers-by come on entering; their pictures are checked here.
    if (!addBoxAndMan() || !picturesLoad({kFirstGirlPicture, kSecondGirlPicture, kRefusedGirlPicture})) {
        tessera::log("TissueScene: the stage's pictures are missing");
        return false;
    }
    _counterStarted = false;
    return true;
}

bool TissueScene::addBoxAndMan() {
    Chara* box = Chara::create(kBoxPicture);
    // The man is the culprit; the box and the passers-by are not.
    _man = Chara::create(kWaitingManPicture, true);
    if (box == nullptr || _man == nullptr) {
        return false;
    }
    box->setPosition(_winSize.width / 2 + kBoxOffset.x, _winSize.height / 2 + kBoxOffset.y);
    box->setTag(kBoxTag);
    addChild(box);
    _man->setPosition(_winSize.width / 2 + kManOffset.x, _winSize.height / 2 + kManOffset.y);
    _man->setTag(kManTag);
    addChild(_man);
    return true;
}

void TissueScene::onEnter() {
    AbstractScene::onEnter();
    _girlA = addPasserBy(kFirstGirlPicture, kFirstGirlTag);
    // A null from addPasserBy is allowed: nextGirl, update and onTouchBegan each skip it.
    _girlB = addPasserBy(kSecondGirlPicture, kServedTag);
    nextGirl(_girlA);
    // The delay runs on the scene itself, so the second passer-by starts 2 s after the first.
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kSecondGirlDelay),
                                        tessera::CallFunc::create([this] { nextGirl(_girlB); })));
}

Chara* TissueScene::addPasserBy(const char* image, int tag) {
    Chara* girl = Chara::create(image);
    if (girl != nullptr) {
        girl->setPosition(kPassStartX, _winSize.height / 2);
        girl->setTag(tag);
        addChild(girl);
    }
    return girl;
}

void TissueScene::nextGirl(Chara* girl) {
    if (girl == nullptr) {
        return;
    }
    const float y = girl->getPosition().y;
    // y is read once; each round first dresses her, then walks her to the right edge.
    girl->runAction(tessera::RepeatForever::create(
        tessera::Sequence::create(tessera::CallFunc::create([this, girl] { dressForPass(girl); }),
                                  tessera::MoveTo::create(kPassSeconds, tessera::Vec2(kPassEndX, y)))));
}

void TissueScene::dressForPass(Chara* girl) {
    // Putting her back first makes the following MoveTo start from the left edge on every round.
    girl->setPosition(kPassStartX, girl->getPosition().y);
    if (randomNumber() % kRefusalChoices == kRefusalDraw) {
        girl->getSprite()->setTexture(kRefusedGirlPicture);
        girl->setTag(kRefusedTag);
        return;
    }
    // A served passer-by takes either picture on the parity of a fresh draw.
    girl->getSprite()->setTexture(randomNumber() % 2 == 0 ? kFirstGirlPicture : kSecondGirlPicture);
    girl->setTag(kServedTag);
}

void TissueScene::update(float) {
    // While he hands one to the first passer-by, he does not look at the
    // second.
    if (!handsTissueTo(_girlA)) {
        handsTissueTo(_girlB);
    }
}

bool TissueScene::isBeforeTheMan(const Chara* girl) const {
    const float man = _man->getPosition().x;
    const float x = girl->getPosition().x;
    // Both ends are excluded: with the man at x 768 the stretch is 468 < x < 768.
    return man - kHandingReach < x && x < man;
}

bool TissueScene::handsTissueTo(const Chara* girl) {
    // Out of the stretch he shows his waiting picture; the call for the second passer-by in the
    // same frame may change it again.
    if (girl == nullptr || !isBeforeTheMan(girl)) {
        showMan(kWaitingManPicture);
        return false;
    }
    // A refused passer-by leaves his picture as it was and returns false, so update goes on to
    // check the second one.
    if (girl->getTag() == kRefusedTag) {
        onRefusal();
        return false;
    }
    showMan(kHandingManPicture);
    return true;
}

void TissueScene::showMan(const char* image) {
    _man->getSprite()->setTexture(image);
}

void TissueScene::onRefusal() {
    // Only the first refusal starts the act.
    if (_counterStarted) {
        return;
    }
    _counterStarted = true;
    startAct(kLimitSeconds);
}

bool TissueScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // A character knocked away, flying or flown, is not tested again.
    const auto standing = [](Chara* chara) {
        return chara != nullptr && !chara->isKnocked() && !chara->isDone() ? std::vector<Chara*>{chara}
                                                                           : std::vector<Chara*>{};
    };
    touchFirstHit(touch, event, standing(_girlA), OnHit::KeepActions);
    touchFirstHit(touch, event, standing(_girlB), OnHit::KeepActions);
    // Each touch tests the three separately, so one touch can hit more than one; a hit on the man
    // stops update, freezing his picture and ending the refusal checks.
    if (touchFirstHit(touch, event, standing(_man), OnHit::KeepActions) != nullptr) {
        unscheduleUpdate();
    }
    return true;
}
