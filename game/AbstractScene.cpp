/*
 * Base layer for the game's stage screens. It builds the shared chrome (a white background, two
 * white overlays, an optional logo, and a bottom bar with a home button and a banner) and marks
 * each touch. It also times the player's reaction from the scheduler's elapsed time. startAct
 * starts both the counter and a time limit. Either a culprit hit through touchFirstHit or
 * hitChara, or the limit running out, leads into finishOnLongTimePassed, which grades, shows the
 * rank and fades on to the next scene. The session captured in init guards those end steps, so a
 * course the player has left by going home neither scores nor moves on.
 */
#include "game/AbstractScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/NativeBridge.h"
#include "game/Randomness.h"
#include "game/Scoring.h"
#include "host/app/Platform.h"
#include "host/log/EventLog.h"
#include "tessera/2d/Animate.h"
#include "tessera/2d/Animation.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Menu.h"
#include "tessera/2d/MenuItemImage.h"
#include "tessera/2d/MenuItemSprite.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Touch.h"

namespace {

const tessera::Color4B kWhite(255, 255, 255, 255);
const tessera::Color4B kBarColour(51, 51, 51, 255);

// Local z orders among this layer's children. The overlays sit above the background and the hit
// marks added at 0. The logo sits above both overlays, so it stays visible while the upper overlay
// fades in. The bar sits above them all.
constexpr int kBackgroundZ = 0;
constexpr int kLowerOverlayZ = 201;
constexpr int kUpperOverlayZ = 202;
constexpr int kLogoZ = 203;
constexpr int kBarZ = 210;
// A global z order: drawn over every node of the default global z order, the
// bar included.
constexpr float kRankPictureGlobalZ = 205.0f;

// The logo is centred horizontally and placed this many points above the screen's centre.
constexpr float kLogoRise = 130.0f;
constexpr float kBarHeight = 100.0f;
// Position of the banner's menu inside the bar, whose origin is the screen's lower left corner.
constexpr float kBannerX = 320.0f;
constexpr float kBannerY = 50.0f;
// The offer-wall banner pictures are numbered from 0 to this count minus one, and one is picked at
// random.
constexpr int kOfferWallBanners = 3;

// A hit mark is removed this many seconds after it appears.
constexpr float kHitMarkSeconds = 0.2f;

constexpr const char* kLogoPicture = "vorpin.png";
constexpr const char* kHomePicture = "homeBtn.png";
// The exit status of a run whose installation lacks a picture that a screen
// cannot do without.
constexpr int kBrokenInstallation = 3;

// The longer side of the 4-inch screen, which the layouts are made for, in
// design points and in the points of a phone at double scale.
constexpr float kWideScreenLongSide = 1136.0f;
// Half of 1136, so a phone reporting its size in points at double scale is matched as well.
constexpr float kWideScreenLongSidePoints = 568.0f;

// The stages whose music loops, faded out as they end.
constexpr kStage kStagesWithLoopingMusic[] = {kStageRPG, kStageHero, kStageGattai};
// Music volume taken off on each update. From a volume of 1.0 the music reaches 0 after 167
// updates, about 2.8 s at 60 updates a second.
constexpr float kMusicFadePerFrame = 0.006f;
// The reaction counter's unit: a frame of the 60 a second the ranks are made for.
constexpr double kCountsPerSecond = 60.0;

// The overlay starts fully transparent; the end sequence fades it in.
tessera::LayerColor* whiteOverlay(const tessera::Size& size) {
    tessera::LayerColor* overlay = tessera::LayerColor::create(kWhite, size.width, size.height);
    overlay->setOpacity(0);
    return overlay;
}

// Each letter is passed as unsigned char because std::toupper is undefined for negative char
// values.
std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::toupper(letter)); });
    return text;
}

// The home button leads out of every course: no screen goes on without it.
void endBrokenInstallation(const char* picture) {
    // Logs, then asks the platform to quit with status 3. Without a platform it only logs, and the
    // caller's false return makes init fail.
    tessera::log(
        "AbstractScene: no picture %s can be read from the game's resources: the installation is broken; "
        "ending",
        picture);
    host::Platform* platform = host::Platform::current();
    if (platform != nullptr) {
        platform->quit(kBrokenInstallation);
    }
}

// The event reports are sent before the promotion opens, so a tap is counted even if the opening
// leaves the app.
void onCrossPromotionBanner() {
    AppDelegate::playEffect("click");
    NativeBridge::sendEvent("banner", "platform", "platform", 1);
    NativeBridge::sendAdEvent("banner_platform", "", "");
    NativeBridge::openCrossPromotion();
}

void onOfferWallBanner() {
    AppDelegate::playEffect("click");
    NativeBridge::sendEvent("banner", "gamefeat", "gamefeat", 1);
    NativeBridge::sendAdEvent("banner_gamefeat", "", "");
    AppDelegate::showWallAd();
}

}  // namespace

// Children are removed explicitly so that none outlive the layer.
AbstractScene::~AbstractScene() {
    removeAllChildren();
}

// _gradeIndex is set before the chrome is built. _frameCounter is set to -1 after it, which tells
// countFrame that no frame has been counted yet. init fails only when the bar cannot be built.
bool AbstractScene::init() {
    if (!tessera::Layer::init()) {
        return false;
    }
    _winSize = tessera::Director::getInstance()->getWinSize();
    _appDelegate = AppDelegate::getInstance();
    _session = _appDelegate->getSession();
    _gradeIndex = 0;
    if (!addChrome()) {
        return false;
    }
    _frameCounter = -1;
    return true;
}

bool AbstractScene::addChrome() {
    // The logo only shows at a stage's end: the screens go on without it.
    _logo = tessera::Sprite::create(kLogoPicture);
    if (_logo != nullptr) {
        _logo->setPosition(_winSize.width / 2, _winSize.height / 2 + kLogoRise);
        _logo->setOpacity(0);
        addChild(_logo, kLogoZ);
    } else {
        tessera::log(
            "AbstractScene: no picture %s can be read from the game's resources; the screens go on without "
            "the logo",
            kLogoPicture);
    }

    // A full-screen white background at z 0; no member keeps it, because nothing changes it later.
    addChild(tessera::LayerColor::create(kWhite, _winSize.width, _winSize.height), kBackgroundZ);
    _lowerOverlay = whiteOverlay(_winSize);
    addChild(_lowerOverlay, kLowerOverlayZ);
    _upperOverlay = whiteOverlay(_winSize);
    addChild(_upperOverlay, kUpperOverlayZ);
    return addBar();
}

// The bar spans the screen's width at the bottom. The home button and banner are children of the
// bar, so they draw at its z order.
bool AbstractScene::addBar() {
    tessera::LayerColor* bar = tessera::LayerColor::create(kBarColour, _winSize.width, kBarHeight);
    bar->setPosition(0, 0);
    addChild(bar, kBarZ);

    tessera::Sprite* homeNormal = tessera::Sprite::create(kHomePicture);
    tessera::Sprite* homeSelected = tessera::Sprite::create(kHomePicture);
    // Both states of the home button are required. Without them the screen would have no way out,
    // so init fails.
    if (homeNormal == nullptr || homeSelected == nullptr) {
        endBrokenInstallation(kHomePicture);
        return false;
    }
    const tessera::Size buttonSize = homeNormal->getContentSize();
    auto* homeButton = tessera::MenuItemSprite::create(homeNormal, homeSelected,
                                                       [this](tessera::Ref* sender) { onClickHome(sender); });
    _homeMenu = tessera::Menu::create(homeButton);
    // The button is inset from the right edge by its own width and raised by 0.75 of its height.
    // For example, an 80×60 button on a 640-wide screen sits at (560, 45).
    _homeMenu->setPosition(_winSize.width - buttonSize.width, 0.75f * buttonSize.height);
    bar->addChild(_homeMenu);

    addBanner(bar);
    return true;
}

void AbstractScene::addBanner(tessera::Node* bar) {
    tessera::MenuItemImage* banner = nullptr;
    // _bannerFlag chooses between the random offer-wall banner and the fixed cross-promotion
    // banner.
    if (_bannerFlag) {
        const std::string image =
            "common_banner_" + std::to_string(randomNumber() % kOfferWallBanners) + ".png";
        banner = tessera::MenuItemImage::create(image, image, [](tessera::Ref*) { onOfferWallBanner(); });
    } else {
        banner = tessera::MenuItemImage::create("common_banner_play.png", "common_banner_play.png",
                                                [](tessera::Ref*) { onCrossPromotionBanner(); });
    }
    tessera::Menu* menu = tessera::Menu::create(banner);
    menu->setPosition(kBannerX, kBannerY);
    bar->addChild(menu);
}

// A null screen passes through as a null scene, so a failed create reaches the caller as null.
tessera::Scene* AbstractScene::sceneHolding(AbstractScene* screen) {
    if (screen == nullptr) {
        return nullptr;
    }
    tessera::Scene* scene = tessera::Scene::create();
    scene->addChild(screen);
    return scene;
}

void AbstractScene::onEnter() {
    tessera::Layer::onEnter();
    setupEvents();
}

// Every scheduled callback is stopped and the layer leaves its parent, so the music fade and time
// limit end with the screen.
void AbstractScene::onExit() {
    tessera::Layer::onExit();
    unscheduleAll();
    removeFromParentAndCleanup(true);
}

// The listener is kept in a member so the end of the act can remove it. Scene-graph priority ties
// its dispatch to this layer.
void AbstractScene::setupEvents() {
    scheduleUpdate();
    _sceneTouchListener = tessera::EventListenerTouchOneByOne::create();
    _sceneTouchListener->onTouchBegan = [this](tessera::Touch* touch, tessera::Event* event) {
        return onTouchBegan(touch, event);
    };
    _sceneTouchListener->onTouchMoved = [this](tessera::Touch* touch, tessera::Event* event) {
        onTouchMoved(touch, event);
    };
    _sceneTouchListener->onTouchEnded = [this](tessera::Touch* touch, tessera::Event* event) {
        onTouchEnded(touch, event);
    };
    _sceneTouchListener->onTouchCancelled = [this](tessera::Touch* touch, tessera::Event* event) {
        onTouchCancelled(touch, event);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_sceneTouchListener, this);
}

// Shows a short-lived mark at the touch point. It always returns true, which claims the touch so
// the moved, ended and cancelled handlers receive it.
bool AbstractScene::onTouchBegan(tessera::Touch* touch, tessera::Event*) {
    tessera::Sprite* mark = tessera::Sprite::create("attack.png");
    if (mark != nullptr) {
        mark->setPosition(touch->getLocation());
        addChild(mark, 0);
        mark->runAction(tessera::Sequence::create(
            tessera::DelayTime::create(kHitMarkSeconds),
            tessera::CallFuncN::create([](tessera::Node* shown) { shown->removeFromParent(); })));
    }
    return true;
}

void AbstractScene::onTouchMoved(tessera::Touch*, tessera::Event*) {}

void AbstractScene::onTouchEnded(tessera::Touch*, tessera::Event*) {}

void AbstractScene::onTouchCancelled(tessera::Touch*, tessera::Event*) {}

void AbstractScene::onClickHome(tessera::Ref*) {
    _appDelegate->backToTitle();
}

bool AbstractScene::belongsToCurrentSession() const {
    return _session == _appDelegate->getSession();
}

// Every hit character is knocked away. Only a culprit ends the act, at once with no delay.
bool AbstractScene::hitChara(Chara* chara) {
    chara->buttobi();
    if (chara->isCulprit()) {
        finishOnLongTimePassed(0.0f);
    }
    return chara->isCulprit();
}

// _countedSeconds is the running total that startFrameCounter resets. After 0.5 s in total, for
// example, lround(30) − 1 gives 29. A first call of 1/60 s gives 0. The act event is logged on a
// call made while the counter is still negative.
void AbstractScene::countFrame(float dt) {
    // Counted in sixtieths of the scheduler's time, not in calls: on a display
    // slower than 60 a second a rank still means the same reaction time.
    _countedSeconds += dt;
    const bool first = _frameCounter < 0;
    _frameCounter = static_cast<int32_t>(std::lround(_countedSeconds * kCountsPerSecond)) - 1;
    if (first) {
        host::EventLog::shared().add("act", {{"stage", static_cast<int>(_stage)}});
    }
}

// An E grade neither scores nor clears the stage. Any other grade adds its points and clears the
// stage once the points reach kClearingPoints. The rank is logged in every case.
void AbstractScene::gradeReaction(int frames) {
    const Rank rank = rankForFrames(frames);
    _gradeIndex = rank.gradeIndex;
    if (rank.gradeIndex != kGradeIndexE) {
        if (rank.points >= kClearingPoints) {
            AppDelegate::setStageCleared(_stage);
        }
        _appDelegate->addScore(rank.points);
    }
    host::EventLog::shared().add("rank", {{"stage", static_cast<int>(_stage)},
                                          {"rank", upperCase(rankLetter(rank.gradeIndex))},
                                          {"frames", frames},
                                          {"points", rank.points},
                                          {"score", _appDelegate->score}});
}

// Unscheduling comes first, so a time limit still pending after a culprit hit cannot run the end a
// second time.
void AbstractScene::finishOnLongTimePassed(float) {
    unschedule(TE_SCHEDULE_SELECTOR(AbstractScene::finishOnLongTimePassed));
    // A limit or a culprit reached after the player has gone home would score
    // for a course that is over.
    if (!belongsToCurrentSession()) {
        return;
    }
    if (std::find(std::begin(kStagesWithLoopingMusic), std::end(kStagesWithLoopingMusic), _stage) !=
        std::end(kStagesWithLoopingMusic)) {
        schedule(TE_SCHEDULE_SELECTOR(AbstractScene::fadeOutBgm));
    }
    // On a culprit hit the counter stops in the same touch, so the grade uses the frames up to the
    // hit.
    gradeReaction(_frameCounter);
    showRank();
    AppDelegate::playEffect("vorpin");
    if (_logo != nullptr) {
        _logo->setOpacity(255);
        _logo->runAction(
            tessera::Sequence::create(tessera::DelayTime::create(3.0f), tessera::FadeOut::create(1.5f)));
    }
    // The upper overlay fades in over 2 s and holds for 1 s. The lower overlay then turns opaque
    // beneath it, so the screen stays white while the upper one fades out over 1.5 s. After that
    // the next scene follows, 4.5 s in all, the same span as the logo's and the rank picture's
    // sequences.
    _upperOverlay->runAction(tessera::Sequence::create(
        tessera::FadeIn::create(2.0f), tessera::DelayTime::create(1.0f),
        tessera::CallFunc::create([this] { _lowerOverlay->setOpacity(255); }), tessera::FadeOut::create(1.5f),
        tessera::CallFunc::create([this] { moveOnToNextScene(); })));

    // Removing the listener stops further taps from hitting characters or grading again during the
    // end.
    if (_sceneTouchListener != nullptr) {
        _eventDispatcher->removeEventListener(_sceneTouchListener);
        _sceneTouchListener = nullptr;
    }
}

// The picture name is the rank letter, followed by a random 1 or 2 for every grade except E. A
// missing picture is skipped silently.
void AbstractScene::showRank() {
    std::string name = rankLetter(_gradeIndex);
    if (_gradeIndex != kGradeIndexE) {
        name += std::to_string(randomNumber() % 2 + 1);
    }
    tessera::Sprite* picture = tessera::Sprite::create(name + ".png");
    if (picture == nullptr) {
        return;
    }
    picture->setPosition(_winSize.width / 2, _winSize.height / 2);
    picture->setGlobalZOrder(kRankPictureGlobalZ);
    picture->setOpacity(0);
    addChild(picture);
    picture->runAction(
        tessera::Sequence::create(tessera::DelayTime::create(0.5f), tessera::FadeIn::create(1.5f),
                                  tessera::DelayTime::create(1.0f), tessera::FadeOut::create(1.5f)));
}

// Stages before the course's last go through the stage card; otherwise the next stage scene is
// shown.
void AbstractScene::moveOnToNextScene() {
    // The player may have gone home meanwhile; the title is on its way then.
    if (!belongsToCurrentSession()) {
        return;
    }
    tessera::Director::getInstance()->replaceScene(_appDelegate->stageIndex < kStagesPerCourse
                                                       ? _appDelegate->stageCardScene()
                                                       : _appDelegate->nextStageScene());
}

// Runs every frame once scheduled and clamps the volume at 0. It keeps running until the layer's
// exit unschedules everything.
void AbstractScene::fadeOutBgm(float) {
    TesseraAudio::SimpleAudioEngine* engine = TesseraAudio::SimpleAudioEngine::getInstance();
    engine->setBackgroundMusicVolume(std::max(0.0f, engine->getBackgroundMusicVolume() - kMusicFadePerFrame));
}

// Lifts only the upper overlay and the logo; the lower overlay keeps its global z order.
void AbstractScene::setEndGlobalZOrder(float globalZOrder) {
    _upperOverlay->setGlobalZOrder(globalZOrder);
    // A broken installation may lack the logo.
    if (_logo != nullptr) {
        _logo->setGlobalZOrder(globalZOrder);
    }
}

void AbstractScene::startAct(float timeLimitSeconds) {
    startFrameCounter();
    startTimeLimit(timeLimitSeconds);
}

void AbstractScene::startFrameCounter() {
    _countedSeconds = 0.0;
    schedule(TE_SCHEDULE_SELECTOR(AbstractScene::countFrame));
}

void AbstractScene::startTimeLimit(float seconds) {
    scheduleOnce(TE_SCHEDULE_SELECTOR(AbstractScene::finishOnLongTimePassed), seconds);
}

// Characters are tested in the given order, and only the first one hit counts. A touch that hits
// none shows no mark and returns null.
Chara* AbstractScene::touchFirstHit(tessera::Touch* touch, tessera::Event* event,
                                    const std::vector<Chara*>& order, OnHit onHit) {
    const tessera::Vec2 point = touch->getLocation();
    for (Chara* chara : order) {
        if (chara == nullptr || !chara->hitTest(point)) {
            continue;
        }
        // The qualified call draws the base hit mark even when a derived screen overrides
        // onTouchBegan.
        AbstractScene::onTouchBegan(touch, event);
        // Actions are stopped before hitChara, so the knock-away started there is not cancelled.
        if (onHit == OnHit::StopActions) {
            chara->stopAllActions();
        }
        if (hitChara(chara)) {
            unschedule(TE_SCHEDULE_SELECTOR(AbstractScene::countFrame));
        }
        return chara;
    }
    return nullptr;
}

// The tag range includes both ends. Tags whose child is missing or is not a Chara are skipped, so
// the result may be shorter than the range.
std::vector<Chara*> AbstractScene::charasTagged(int first, int last) const {
    std::vector<Chara*> found;
    for (int tag = first; tag <= last; ++tag) {
        if (auto* chara = dynamic_cast<Chara*>(getChildByTag(tag))) {
            found.push_back(chara);
        }
    }
    return found;
}

std::vector<Chara*> AbstractScene::charasTagged(const tessera::Node* parent,
                                                std::initializer_list<int> tags) {
    std::vector<Chara*> found;
    for (int tag : tags) {
        if (auto* chara = dynamic_cast<Chara*>(parent->getChildByTag(tag))) {
            found.push_back(chara);
        }
    }
    return found;
}

// Layouts are made for the 4-inch screen, so the offset applies only to other screens. A long side
// of 1136 or 568 gives 0; a long side of 960 gives the offset unchanged.
float AbstractScene::narrowScreenOffset(float offset) const {
    const float longSide = std::max(_winSize.width, _winSize.height);
    return longSide == kWideScreenLongSidePoints || longSide == kWideScreenLongSide ? 0.0f : offset;
}

tessera::Sprite* AbstractScene::addPicture(const std::string& image, const tessera::Vec2& position, int z) {
    tessera::Sprite* picture = tessera::Sprite::create(image);
    if (picture != nullptr) {
        picture->setPosition(position);
        addChild(picture, z);
    }
    return picture;
}

bool AbstractScene::picturesLoad(std::initializer_list<const char*> images) {
    tessera::TextureCache* cache = tessera::Director::getInstance()->getTextureCache();
    bool allLoad = true;
    for (const char* image : images) {
        // addImage is evaluated before the running flag, so every image is still loaded after an
        // earlier one fails.
        allLoad = cache->addImage(image) != nullptr && allLoad;
    }
    return allLoad;
}

// Each picture becomes one frame shown for secondsEach. loops sets how many times the whole
// sequence plays.
tessera::Animate* AbstractScene::animationOf(const std::vector<const char*>& pictures, float secondsEach,
                                             unsigned int loops) {
    tessera::Animation* animation = tessera::Animation::create();
    for (const char* picture : pictures) {
        animation->addSpriteFrameWithFile(picture);
    }
    animation->setDelayPerUnit(secondsEach);
    animation->setLoops(loops);
    return tessera::Animate::create(animation);
}

// Clears every listener in the dispatcher, not only this layer's. The member is nulled so the end
// of the act does not try to remove it again.
void AbstractScene::removeAllEventListeners() {
    _eventDispatcher->removeAllEventListeners();
    _sceneTouchListener = nullptr;
}
