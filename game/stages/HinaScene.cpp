/*
 * Builds a nest with five chicks beside a parent bird, where one chick, picked at random in init,
 * is made as the intruder with the culprit flag. On entry each chick pops up after its own delay,
 * chirps and then trembles forever. The act starts as soon as the loop reaches the intruder. Tags
 * 1 to _chickCount name the chicks and tag _chickCount + 1 names the parent; lookups, placement
 * and touch testing all rely on these tags. init must have run before onEnter, which takes each
 * chick by its tag and uses it at once.
 */
#include "game/stages/HinaScene.h"

#include <cstdlib>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kNestBackPicture = "nest_back.png";
constexpr const char* kNestFrontPicture = "nest_front.png";
constexpr const char* kIntruderPicture = "aitsu.png";
constexpr const char* kChickPicture = "doodle_child.png";
constexpr const char* kParentPicture = "doodle.png";
constexpr const char* kChirpEffect = "piyo";

// Also the length of kPopTurns, so a chick's tag must stay within 1 to this count.
constexpr int kChicks = 5;

// Products with the window's size in double precision.
constexpr double kNestBackXOffset = 160.0;
// Used for both the nest's back and the chicks' base height, so the chicks stay level with the
// nest whatever the window's height.
constexpr double kNestShare = 0.45;
const tessera::Vec2 kNestFrontOffset(0.0f, -100.0f);
const tessera::Vec2 kParentOffset(-350.0f, 120.0f);

// Chick k (1 to 5) at (0.52 w - 100 + 80 k, 0.45 h - 35 + 20 |3 - k|): a
// shallow V, the middle one lowest, 35 below where it settles.
constexpr double kChicksShare = 0.52;
constexpr double kChicksLeftOfShare = 100.0;
constexpr double kChickStep = 80.0;
constexpr double kChickSunk = 35.0;
constexpr int kMiddleChick = 3;
constexpr double kChickRise = 20.0;

// Chick k pops up d_k x 0.15 s in: 0.15, 0.45, 0.75, 0.3 and 0.6 s.
constexpr int kPopTurns[kChicks] = {1, 3, 5, 2, 4};
constexpr float kPopTurnSeconds = 0.15f;
constexpr float kPopHeight = 55.0f;
// Equal to kChickSunk, so a settled chick rises exactly back to the V's row, 0.45 h + 20 |3 - k|.
constexpr float kSettledHeight = 35.0f;
constexpr float kPopSeconds = 0.05f;
constexpr float kTrembleStep = 3.0f;
constexpr float kTrembleSeconds = 0.05f;

}  // namespace

HinaScene* HinaScene::create() {
    auto* layer = new HinaScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* HinaScene::createScene() {
    return sceneHolding(create());
}

// Pairs with the preload in init.
HinaScene::~HinaScene() {
    AppDelegate::unloadEffect(kChirpEffect);
}

bool HinaScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    // The intruder is drawn from randomNumber in addNestAndChicks, so the reseed must come before
    // it.
    reseedRandomWithCurrentTime();
    AppDelegate::preloadEffect(kChirpEffect);
    // Must be set before addNestAndChicks, which loops up to this count and takes the intruder
    // modulo it; left at 0, the modulo would divide by zero.
    _chickCount = kChicks;
    _stage = kStageHina;
    if (!addNestAndChicks() || !addParentBird()) {
        tessera::log("HinaScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

// The back of the nest, the chicks, then the front of the nest over them.
bool HinaScene::addNestAndChicks() {
    const tessera::Vec2 nestBack(static_cast<float>(_winSize.width / 2 + kNestBackXOffset),
                                 static_cast<float>(kNestShare * _winSize.height));
    if (addPicture(kNestBackPicture, nestBack, 0) == nullptr) {
        return false;
    }
    // Gives 1 to _chickCount for a non-negative draw: a draw of 17 gives 17 % 5 + 1 = 3, the
    // middle chick.
    const int intruder = randomNumber() % _chickCount + 1;
    for (int tag = 1; tag <= _chickCount; ++tag) {
        // Only the intruder is made with true, which onEnter later reads back through isCulprit.
        Chara* chick = tag == intruder ? Chara::create(kIntruderPicture, true) : Chara::create(kChickPicture);
        if (chick == nullptr) {
            return false;
        }
        chick->setSpritePosition(chickPlace(tag));
        chick->setTag(tag);
        // All three pieces share z 0, so they draw in the order they are added: the front of the
        // nest, added last, covers the chicks' sunk lower parts.
        addChild(chick, 0);
    }
    // Unlike the back, which uses kNestShare, the front is placed by a fixed offset from the
    // window's middle.
    const tessera::Vec2 nestFront(_winSize.width / 2 + kNestFrontOffset.x,
                                  _winSize.height / 2 + kNestFrontOffset.y);
    return addPicture(kNestFrontPicture, nestFront, 0) != nullptr;
}

bool HinaScene::addParentBird() {
    Chara* parent = Chara::create(kParentPicture);
    if (parent == nullptr) {
        return false;
    }
    parent->setSpritePosition(
        tessera::Vec2(_winSize.width / 2 + kParentOffset.x, _winSize.height / 2 + kParentOffset.y));
    // The tag just after the last chick, which getParentBird and the touch range both rely on.
    parent->setTag(_chickCount + 1);
    addChild(parent, 0);
    return true;
}

// With a window of 960 x 640, tag 1 gives (479.2, 293) and tag 3 gives (639.2, 253), the low point
// of the V.
tessera::Vec2 HinaScene::chickPlace(int tag) const {
    return tessera::Vec2(
        static_cast<float>(kChicksShare * _winSize.width - kChicksLeftOfShare + kChickStep * tag),
        static_cast<float>(kNestShare * _winSize.height - kChickSunk +
                           kChickRise * std::abs(kMiddleChick - tag)));
}

Chara* HinaScene::getChick(int tag) const {
    // Null when no child has the tag, or when that child is not a Chara.
    return dynamic_cast<Chara*>(getChildByTag(tag));
}

Chara* HinaScene::getParentBird() const {
    return dynamic_cast<Chara*>(getChildByTag(_chickCount + 1));
}

void HinaScene::onEnter() {
    AbstractScene::onEnter();
    for (int tag = 1; tag <= _chickCount; ++tag) {
        Chara* chick = getChick(tag);
        popUp(chick);
        // Runs when the culprit's pop is scheduled, before its delay, which can be up to 0.75 s,
        // has passed.
        if (chick->isCulprit()) {
            startAct();
        }
    }
}

void HinaScene::popUp(Chara* chick) {
    const tessera::Vec2 place = chickPlace(chick->getTag());
    tessera::Sprite* sprite = chick->getSprite();
    // For tag 2 the chick waits 3 x 0.15 = 0.45 s, jumps to +55 in 0.05 s, drops to +35 in 0.05 s,
    // then chirps and starts to tremble.
    sprite->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kPopTurns[chick->getTag() - 1] * kPopTurnSeconds),
        tessera::MoveTo::create(kPopSeconds, tessera::Vec2(place.x, place.y + kPopHeight)),
        tessera::MoveTo::create(kPopSeconds, tessera::Vec2(place.x, place.y + kSettledHeight)),
        tessera::CallFunc::create([sprite] {
            AppDelegate::playEffect(kChirpEffect);
            // Runs on the same sprite, moving it up 3 and back every 0.05 s with no end.
            sprite->runAction(tessera::RepeatForever::create(tessera::Sequence::create(
                tessera::MoveBy::create(kTrembleSeconds, tessera::Vec2(0.0f, kTrembleStep)),
                tessera::MoveBy::create(kTrembleSeconds, tessera::Vec2(0.0f, -kTrembleStep)))));
        })));
}

bool HinaScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // One range, 1 to _chickCount + 1, covers the chicks and the parent. The touch is always
    // claimed, whether or not something was hit.
    touchFirstHit(touch, event, charasTagged(1, _chickCount + 1), OnHit::KeepActions);
    return true;
}
