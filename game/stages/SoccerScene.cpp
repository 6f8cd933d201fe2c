#include "game/stages/SoccerScene.h"

#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kFooterPicture = "footerRect.png";
constexpr const char* kCulpritPicture = "oyajiPlayer.png";
constexpr const char* kKeeperPicture = "goalKeeper.png";
constexpr const char* kPlayerPicture = "player.png";
constexpr const char* kFrontPlayerPicture = "frontPlayer.png";
constexpr const char* kBallPicture = "ball.png";

constexpr int kFooterZ = 1;
constexpr int kBackRowZ = 9;
constexpr int kFrontRowZ = 10;

// The rows stand 0.75 of a player's width apart, falling 25 a place to the
// right; each player walks in from a screen's width further right. The back
// row has tags 0 to 4 and stands on the middle of the screen.
constexpr int kBackRow = 5;
constexpr double kPlayerSpacing = 0.75;
constexpr float kRowDrop = 25.0f;
// The front row, tags 5 to 10, stands 85 further left and lower down.
constexpr int kFrontRow = 6;
constexpr int kFirstFrontTag = 5;
constexpr double kFrontRowShift = 85.0;
constexpr float kFrontRowRise = 30.0f;
constexpr int kBallTag = 11;
const tessera::Vec2 kBallOffset(-300.0f, -60.0f);

// Player i of the back row sets off (11 - i) x 0.3 s in, player j of the
// front row (6 - j) x 0.3 s in, and each walks for 0.4 s.
constexpr int kBackRowTurn = 11;
constexpr int kFrontRowTurn = 6;
constexpr float kTurnSeconds = 0.3f;
constexpr float kWalkSeconds = 0.4f;

// The hop in place once arrived.
constexpr float kHopPause = 0.2f;
constexpr float kHopSeconds = 0.05f;
constexpr float kHopHeight = 10.0f;

// The place's x: the middle, or a screen's width and a half when walking in,
// plus 0.75 of a player's width per place; summed in double precision.
float rowX(double from, double shift, int place, double playerWidth) {
    return static_cast<float>(from + shift + kPlayerSpacing * place * playerWidth);
}

}  // namespace

SoccerScene* SoccerScene::create() {
    auto* layer = new SoccerScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* SoccerScene::createScene() {
    return sceneHolding(create());
}

bool SoccerScene::init() {
    reseedRandomWithCurrentTime();
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageSoccer;
    tessera::Sprite* footer = addPicture(kFooterPicture, tessera::Vec2(_winSize.width / 2, 0.0f), kFooterZ);
    if (footer == nullptr ||
        !picturesLoad({kCulpritPicture, kKeeperPicture, kPlayerPicture, kFrontPlayerPicture, kBallPicture})) {
        tessera::log("SoccerScene: the stage's pictures are missing");
        return false;
    }
    footer->setPositionY(footer->getContentSize().height / 2);
    return true;
}

void SoccerScene::onEnter() {
    AbstractScene::onEnter();
    addBackRow();
    addFrontRow();
    addBall();
}

void SoccerScene::addBackRow() {
    const int culpritIndex = randomNumber() % kBackRow;
    int keeperIndex = randomNumber() % kBackRow;
    while (keeperIndex == culpritIndex) {
        keeperIndex = randomNumber() % kBackRow;
    }
    for (int index = 0; index < kBackRow; ++index) {
        Chara* player = index == culpritIndex  ? Chara::create(kCulpritPicture, true)
                        : index == keeperIndex ? Chara::create(kKeeperPicture)
                                               : Chara::create(kPlayerPicture);
        const tessera::Size size = player->getContentSize();
        const float y = _winSize.height / 2 + size.height / 2 - kRowDrop * index;
        walkIn(player, tessera::Vec2(rowX(1.5 * _winSize.width, 0.0, index, size.width), y),
               tessera::Vec2(rowX(0.5 * _winSize.width, 0.0, index, size.width), y),
               (kBackRowTurn - index) * kTurnSeconds);
        player->setTag(index);
        addChild(player, kBackRowZ);
    }
}

void SoccerScene::addFrontRow() {
    for (int index = 0; index < kFrontRow; ++index) {
        Chara* player = Chara::create(kFrontPlayerPicture);
        const double width = player->getContentSize().width;
        const float y = _winSize.height / 2 + kFrontRowRise - kRowDrop * index;
        walkIn(player, tessera::Vec2(rowX(1.5 * _winSize.width, -kFrontRowShift, index, width), y),
               tessera::Vec2(rowX(0.5 * _winSize.width, -kFrontRowShift, index, width), y),
               (kFrontRowTurn - index) * kTurnSeconds);
        player->setTag(kFirstFrontTag + index);
        addChild(player, kFrontRowZ);
    }
}

void SoccerScene::addBall() {
    Chara* ball = Chara::create(kBallPicture);
    ball->setSpritePosition(tessera::Vec2(_winSize.width / 2, _winSize.height / 2) + kBallOffset);
    ball->setTag(kBallTag);
    addChild(ball, kFrontRowZ);
}

void SoccerScene::walkIn(Chara* player, const tessera::Vec2& start, const tessera::Vec2& place, float delay) {
    player->setSpritePosition(start);
    tessera::Sequence* arrival = tessera::Sequence::create(
        tessera::DelayTime::create(delay), tessera::MoveTo::create(kWalkSeconds, place),
        tessera::CallFuncN::create([](tessera::Node* sprite) { jog(sprite); }));
    if (player->isCulprit()) {
        // The jog stops every action of the sprite, this sequence included;
        // the sequence still finishes the step it is in, so the act starts
        // in the frame he arrives.
        arrival = tessera::Sequence::create(arrival, tessera::CallFunc::create([this] { startAct(); }));
    }
    player->getSprite()->runAction(arrival);
}

void SoccerScene::jog(tessera::Node* sprite) {
    sprite->stopAllActions();
    sprite->runAction(tessera::RepeatForever::create(
        tessera::Sequence::create(tessera::DelayTime::create(kHopPause),
                                  tessera::MoveBy::create(kHopSeconds, tessera::Vec2(0.0f, kHopHeight)),
                                  tessera::MoveBy::create(kHopSeconds, tessera::Vec2(0.0f, -kHopHeight)))));
}

bool SoccerScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    touchFirstHit(touch, event, charasTagged(0, kBallTag), OnHit::KeepActions);
    return true;
}
