#include "game/Chara.h"

#include "game/AppDelegate.h"
#include "game/Randomness.h"
#include "host/log/EventLog.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RotateBy.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Spawn.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Rect.h"

namespace {

constexpr float kHitBoxWidthShare = 0.75f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kFlightSpinDegrees = 1800.0f;
// How far above the top of the screen the flight ends.
constexpr float kFlightClearance = 500.0f;

}  // namespace

Chara* Chara::create() {
    auto* chara = new Chara();
    return tessera::autoreleaseIfInitialised(chara, chara->init());
}

Chara* Chara::create(const std::string& imageName) {
    Chara* chara = create();
    if (chara == nullptr) {
        return nullptr;
    }
    tessera::Sprite* sprite = tessera::Sprite::create(imageName);
    if (sprite == nullptr) {
        tessera::log("Chara: no picture \"%s\" for a character", imageName.c_str());
        return nullptr;
    }
    chara->_sprite = sprite;
    chara->addChild(sprite);
    chara->_imageName = imageName;
    chara->setContentSize(sprite->getContentSize());
    return chara;
}

Chara* Chara::create(const std::string& imageName, bool culprit) {
    Chara* chara = create(imageName);
    if (chara != nullptr) {
        chara->_culprit = culprit;
    }
    return chara;
}

bool Chara::init() {
    _imageName.clear();
    _culprit = false;
    _knocked = false;
    _done = false;
    if (AppDelegate* app = AppDelegate::getInstance()) {
        _session = app->getSession();
    }
    return true;
}

void Chara::resetKnock() {
    _knocked = false;
    _done = false;
}

void Chara::setSpritePosition(const tessera::Vec2& position) {
    if (_sprite != nullptr) {
        _sprite->setPosition(position);
    }
}

bool Chara::hitTest(const tessera::Vec2& point) {
    if (_sprite == nullptr) {
        return false;
    }
    const tessera::Vec2 centre = convertToWorldSpace(_sprite->getPosition());
    const tessera::Size& size = getContentSize();
    const float width = kHitBoxWidthShare * size.width;
    const tessera::Rect box(centre.x - width / 2, centre.y - size.height / 2, width, size.height);
    return box.containsPoint(point);
}

bool Chara::isAboveTheScreen(const tessera::Vec2& spriteInWorld, float screenHeight) const {
    return spriteInWorld.y - getContentSize().height / 2 > screenHeight;
}

void Chara::buttobi() {
    if (_knocked || _sprite == nullptr) {
        return;
    }
    _knocked = true;
    _sprite->stopAllActions();
    AppDelegate::playEffect("b");

    const int drawn = randomNumber();
    reseedRandomWithCurrentTime();
    const tessera::Size winSize = tessera::Director::getInstance()->getWinSize();
    const tessera::Vec2 aboveTheScreen(static_cast<float>(drawn % static_cast<int>(winSize.width)),
                                       winSize.height + kFlightClearance + _sprite->getContentSize().height);
    // The flight takes the point made a world point as the sprite's own
    // position. For a character in the layer that only adds its own place
    // once more and still ends above the screen; inside a moved or scaled
    // parent it can end on the screen, where the sprite would go on taking
    // touches, so such a flight ends at the point taken in the world.
    tessera::Vec2 target = convertToWorldSpace(aboveTheScreen);
    if (!isAboveTheScreen(convertToWorldSpace(target), winSize.height)) {
        target = convertToNodeSpace(aboveTheScreen);
    }
    _sprite->runAction(tessera::Sequence::create(
        tessera::Spawn::create(tessera::MoveTo::create(kFlightSeconds, target),
                               tessera::RotateBy::create(kFlightSeconds, kFlightSpinDegrees)),
        tessera::CallFuncN::create([](tessera::Node* sprite) {
            if (auto* chara = dynamic_cast<Chara*>(sprite->getParent())) {
                chara->_done = true;
            }
        })));

    AppDelegate* app = AppDelegate::getInstance();
    // A knock after the player has gone home belongs to no course.
    if (app->getSession() != _session) {
        return;
    }
    app->addKnockCount();
    host::EventLog::shared().add("knock",
                                 {{"image", _imageName}, {"culprit", _culprit}, {"knocks", app->knockCount}});
}
