/*
 * Runs the title screen and the pages reached from it. The title picture fades in, and a tap
 * during the fade speeds the scheduler up; didShowTitle then adds the start sign, promotion,
 * switch and share controls and sets kStateTitleShown. The next tap removes those controls and
 * slides in the menu page, from which the level, collection and help pages slide in and out by one
 * page width. The shared _busy flag makes page buttons ignore taps while a slide runs, and the
 * closing callback onPageSlideFinished clears it. Choosing a course fades the music in update and
 * then replaces the scene with the delegate's stage card scene.
 */
#include "game/TitleScene.h"

#include <algorithm>
#include <string>

#include "game/AppDelegate.h"
#include "game/Buttons.h"
#include "game/CollectionPages.h"
#include "game/NativeBridge.h"
#include "game/Randomness.h"
#include "game/ShareTexts.h"
#include "tessera/2d/Blink.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/Menu.h"
#include "tessera/2d/MenuItemImage.h"
#include "tessera/2d/MenuItemSprite.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using Buttons::imageButton;
using Buttons::menuAtOrigin;
using Buttons::spriteButton;

// Off-screen pages wait a whole page width from the centre, horizontally or vertically, and every
// slide moves them by this much over kSlideSeconds.
constexpr float kPageWidth = 1136.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kPageRise = 50.0f;

constexpr const char* kTitlePictureFile = "title.png";
constexpr float kTitlePictureRise = 80.0f;
constexpr float kTitleDelaySeconds = 1.0f;
constexpr float kTitleFadeSeconds = 1.5f;
// Scheduler time scale after a tap during the fade-in, so the 2.5 s fade runs in under a second;
// didShowTitle sets it back to 1.
constexpr float kTapTimeScale = 3.0f;
constexpr float kPopupAdDelaySeconds = 1.0f;

constexpr float kStartSignDrop = 60.0f;
constexpr float kStartSignBlinkSeconds = 1.9f;
constexpr int kStartSignBlinks = 2;
constexpr int kStartSignZ = 10;

// The two promotion buttons are spread 600 apart, start below the screen at y -170 and rise to y
// 170 in 0.3 s.
constexpr float kPromotionPadding = 600.0f;
constexpr float kPromotionHiddenY = -170.0f;
constexpr float kPromotionY = 170.0f;
constexpr float kPromotionRiseSeconds = 0.3f;
constexpr int kPromotionZ = 11;

constexpr float kSwitchInset = 100.0f;
constexpr float kNarrowScreenSwitchShift = 30.0f;
constexpr float kSoundSwitchY = 480.0f;
constexpr float kSwitchSpacing = 80.0f;
constexpr float kControlFadeSeconds = 0.3f;
constexpr int kSwitchZ = 1;

constexpr float kShareY = 160.0f;
constexpr float kShareSpacing = 80.0f;

constexpr float kMenuButtonDelaySeconds = 0.3f;
constexpr int kMenuPageZ = 20;
constexpr int kLevelPageZ = 30;
constexpr float kFirstHelpDelaySeconds = 0.5f;

constexpr float kCharaRise = 25.0f;
constexpr int kDepartingCharas = 7;
constexpr float kCharaSecondFrameSeconds = 1.5f;
constexpr float kLeaveDelaySeconds = 1.0f;
constexpr float kCharaFadeSeconds = 1.0f;
constexpr float kReplaceDelaySeconds = 1.5f;

// Volume taken off each update call while leaving for play; from full volume 1.0 the music reaches
// 0 after about 167 calls.
constexpr float kMusicFadePerFrame = 0.006f;

// The paging buttons of the help pages carry these tags: the right button of
// page i is kHelpNextTag + i, the left one kHelpPrevTag - 1 + i.
constexpr int kHelpNextTag = 14;
// Example: page 2's right button gets tag 16 and its left button tag 19.
constexpr int kHelpPrevTag = 18;
constexpr int kLastHelpPage = TitleScene::kHelpPages - 1;

constexpr const char* kClick = "click";
constexpr const char* kTitleMusic = "title.mp3";
constexpr const char* kUpdateMessage = "最新バージョンにアップデートしてお楽しみください。";

// Each screen is reported twice: as a screen view and as an ad event with empty extra fields.
void sendScreen(const char* name) {
    NativeBridge::sendScreenView(name);
    NativeBridge::sendAdEvent(name, "", "");
}

// Each title share and promotion button reports itself as ("title", name).
void sendTitleEvent(const std::string& name) {
    NativeBridge::sendEvent("title", name.c_str(), name.c_str(), 1);
    // The ad event carries a prefixed name, such as "title_twitter" for the Twitter button.
    NativeBridge::sendAdEvent(("title_" + name).c_str(), "", "");
}

void onHouseAd() {
    AppDelegate::playEffect(kClick);
    sendTitleEvent("platform");
    NativeBridge::openCrossPromotion();
}

void onWallAd() {
    AppDelegate::playEffect(kClick);
    sendTitleEvent("gamefeat");
    AppDelegate::showWallAd();
}

void onTwitter() {
    sendTitleEvent("twitter");
    // The address may be empty when there is no platform; the temporary string lives until the end
    // of the full call, so its c_str stays valid while the share runs.
    NativeBridge::shareTwitter(ShareTexts::kTitleText, ShareTexts::sharePageAddress().c_str(),
                               ShareTexts::kTitlePicture);
}

void onFacebook() {
    AppDelegate::playEffect(kClick);
    sendTitleEvent("facebook");
    NativeBridge::shareFacebook(ShareTexts::kTitleText, ShareTexts::sharePageAddress().c_str(),
                                ShareTexts::kTitlePicture);
}

void onLine() {
    AppDelegate::playEffect(kClick);
    sendTitleEvent("line");
    NativeBridge::shareLine(ShareTexts::kTitleText, ShareTexts::sharePageAddress().c_str(),
                            ShareTexts::kTitlePicture);
}

tessera::MenuItemSprite* twitterButton() {
    return spriteButton("btn_tw.png", [](tessera::Ref*) { onTwitter(); });
}

tessera::MenuItemSprite* facebookButton() {
    return spriteButton("btn_fb.png", [](tessera::Ref*) { onFacebook(); });
}

tessera::MenuItemSprite* lineButton() {
    return spriteButton("btn_line.png", [](tessera::Ref*) { onLine(); });
}

// Example: ("volume", true) gives "title_btn_volume_on.png".
std::string switchPicture(const char* name, bool on) {
    return std::string("title_btn_") + name + (on ? "_on.png" : "_off.png");
}

// A switch's new picture shows the state it turns to; the selected one stays.
void flipSwitch(tessera::Ref* sender, const char* name, bool wasOn) {
    // The click plays only when the switch is turned on.
    if (!wasOn) {
        AppDelegate::playEffect(kClick);
    }
    auto* item = static_cast<tessera::MenuItemSprite*>(sender);
    item->setNormalImage(tessera::Sprite::create(switchPicture(name, !wasOn)));
}

void setTimeScale(float scale) {
    tessera::Director::getInstance()->getScheduler()->setTimeScale(scale);
}

}  // namespace

// The flag is set before init runs, so everything init calls sees it already set.
TitleScene* TitleScene::create() {
    auto* title = new TitleScene();
    title->_bannerFlag = true;
    return tessera::autoreleaseIfInitialised(title, title->init());
}

tessera::Scene* TitleScene::createScene() {
    return sceneHolding(create());
}

bool TitleScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    // The random source is reseeded here, which changes the departing character picked in
    // onClickLevel.
    reseedRandomWithCurrentTime();
    TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::getInstance();
    audio->preloadEffect((std::string(kClick) + ".aif").c_str());
    audio->preloadBackgroundMusic(kTitleMusic);
    // Music from an earlier screen stops; the title music starts only when the menu opens.
    audio->stopBackgroundMusic(false);

    _busy = false;
    _houseAdButton = nullptr;
    _wallAdButton = nullptr;
    _state = kStateFadingIn;
    // Cached for the scene: while true, the start and collection buttons do nothing and only the
    // last help page has a back button; onClickHelpBack clears it.
    _firstLaunch = AppDelegate::isFirstLaunch();

    tessera::Sprite* picture = tessera::Sprite::create(kTitlePictureFile);
    if (picture != nullptr) {
        picture->setOpacity(0);
        picture->setPosition(_winSize.width / 2, _winSize.height / 2 + kTitlePictureRise);
        // The tag lets showMenu remove the picture once the menu page has arrived.
        addChild(picture, 0, kTagTitlePicture);
        // At time scale 1 the controls appear 2.5 s after the scene is built: 1 s of delay plus
        // 1.5 s of fade.
        picture->runAction(tessera::Sequence::create(tessera::DelayTime::create(kTitleDelaySeconds),
                                                     tessera::FadeIn::create(kTitleFadeSeconds),
                                                     tessera::CallFunc::create([this] { didShowTitle(); })));
    } else {
        // The title's controls come after the picture's fade: without the
        // picture they come at the same time, or the title would take no touch.
        tessera::log(
            "TitleScene: no picture %s can be read from the game's resources; the title goes on "
            "without it",
            kTitlePictureFile);
        runAction(
            tessera::Sequence::create(tessera::DelayTime::create(kTitleDelaySeconds + kTitleFadeSeconds),
                                      tessera::CallFunc::create([this] { didShowTitle(); })));
    }
    // The home menu stays hidden on the title and is shown when the menu page has finished sliding
    // in.
    _homeMenu->setVisible(false);
    return true;
}

void TitleScene::onEnter() {
    AbstractScene::onEnter();
    sendScreen("title_imp");
    NativeBridge::showIconAd();
    // The popup ad comes 1 s after entering, while the icon ad shows at once; hideIconAd in
    // onTouchBegan removes the icon ad again.
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kPopupAdDelaySeconds),
                                        tessera::CallFunc::create([] { NativeBridge::showPopupAd(); })));
}

void TitleScene::didShowTitle() {
    // A tap during the fade may have left the scheduler at kTapTimeScale; without this reset every
    // later action would run three times too fast.
    setTimeScale(1.0f);

    tessera::Sprite* startSign = tessera::Sprite::create("start.png");
    if (startSign != nullptr) {
        startSign->setPosition(_winSize.width / 2, _winSize.height / 2 - kStartSignDrop);
        addChild(startSign, kStartSignZ, kTagStartSign);
        startSign->runAction(
            tessera::RepeatForever::create(tessera::Blink::create(kStartSignBlinkSeconds, kStartSignBlinks)));
    }
    addPromotionButtons();
    addSwitches();
    addShareButtons();
    // Setting the state last means onTouchBegan opens the menu only after every title control has
    // been added.
    _state = kStateTitleShown;
}

void TitleScene::addPromotionButtons() {
    _houseAdButton = spriteButton("houseAd.png", [](tessera::Ref*) { onHouseAd(); });
    _wallAdButton = spriteButton("wallAd.png", [](tessera::Ref*) { onWallAd(); });
    // The promotion setting may still be false here; update shows the buttons later if it turns
    // true while the title is shown.
    const bool shown = _appDelegate->promoEnabled;
    _houseAdButton->setVisible(shown);
    _wallAdButton->setVisible(shown);
    tessera::Menu* menu = tessera::Menu::create(_houseAdButton, _wallAdButton);
    menu->alignItemsHorizontallyWithPadding(kPromotionPadding);
    menu->setPosition(_winSize.width / 2, kPromotionHiddenY);
    addChild(menu, kPromotionZ, kTagPromotionMenu);
    menu->runAction(
        tessera::MoveTo::create(kPromotionRiseSeconds, tessera::Vec2(_winSize.width / 2, kPromotionY)));
}

void TitleScene::addSwitches() {
    // The switch column is 100 in from the right edge, moved by narrowScreenOffset; the
    // notification switch sits 80 below the sound switch.
    const float x = _winSize.width - kSwitchInset + narrowScreenOffset(kNarrowScreenSwitchShift);

    // The picture shows the setting as it is when the title appears.
    tessera::MenuItemImage* sound = imageButton(switchPicture("volume", AppDelegate::isSoundOn()),
                                                [this](tessera::Ref* sender) { toggleSound(sender); });
    sound->setPosition(x, kSoundSwitchY);
    tessera::MenuItemImage* push = imageButton(switchPicture("notification", AppDelegate::isPushOn()),
                                               [this](tessera::Ref* sender) { togglePush(sender); });
    push->setPosition(x, kSoundSwitchY - kSwitchSpacing);

    tessera::Menu* menu = tessera::Menu::create(sound, push);
    menu->setPosition(0.0f, 0.0f);
    // Each control menu starts fully transparent and fades in over kControlFadeSeconds.
    menu->setOpacity(0);
    addChild(menu, kSwitchZ, kTagSwitchMenu);
    menu->runAction(tessera::FadeIn::create(kControlFadeSeconds));
}

void TitleScene::toggleSound(tessera::Ref* sender) {
    // The setting is read before it changes, so flipSwitch gets the old state and draws the new
    // one.
    const bool on = AppDelegate::isSoundOn();
    flipSwitch(sender, "volume", on);
    AppDelegate::setSoundOn(!on);
}

void TitleScene::togglePush(tessera::Ref* sender) {
    const bool on = AppDelegate::isPushOn();
    flipSwitch(sender, "notification", on);
    AppDelegate::setPushOn(!on);
}

void TitleScene::addShareButtons() {
    tessera::MenuItemSprite* twitter = twitterButton();
    twitter->setPosition(_winSize.width / 2 - kShareSpacing, kShareY);
    tessera::MenuItemSprite* facebook = facebookButton();
    facebook->setPosition(_winSize.width / 2, kShareY);
    tessera::MenuItemSprite* line = lineButton();
    line->setPosition(_winSize.width / 2 + kShareSpacing, kShareY);

    tessera::Menu* menu = tessera::Menu::create(twitter, facebook, line);
    menu->setPosition(0.0f, 0.0f);
    menu->setOpacity(0);
    addChild(menu, 0, kTagShareMenu);
    menu->runAction(tessera::FadeIn::create(kControlFadeSeconds));
}

// The touch is always claimed. Once the title is shown, the first tap opens the menu and sets
// _busy, which stays set until the menu page has arrived. During the fade a tap only speeds time
// up, and in any other state the tap does nothing.
bool TitleScene::onTouchBegan(tessera::Touch*, tessera::Event*) {
    if (_state == kStateTitleShown && !_busy) {
        NativeBridge::hideIconAd();
        showMenu();
        _busy = true;
    } else if (_state == kStateFadingIn) {
        setTimeScale(kTapTimeScale);
    }
    return true;
}

void TitleScene::update(float) {
    // While leaving for play, update only fades the music and skips the update-dialog and
    // promotion checks.
    if (_state == kStateLeavingForPlay) {
        TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::getInstance();
        audio->setBackgroundMusicVolume(
            std::max(0.0f, audio->getBackgroundMusicVolume() - kMusicFadePerFrame));
        return;
    }
    if (_appDelegate->updateRequired) {
        // The flag is cleared before the dialog opens, so each update request shows exactly one
        // dialog.
        _appDelegate->updateRequired = false;
        NativeBridge::showConfirmDialog(kUpdateMessage, ShareTexts::sharePageAddress().c_str());
    } else if (_state == kStateTitleShown && _appDelegate->promoEnabled) {
        // Once removeTitleControls has nulled the pointers, this loop touches no button.
        for (tessera::MenuItemSprite* button : {_houseAdButton, _wallAdButton}) {
            if (button != nullptr) {
                button->setVisible(true);
            }
        }
    }
}

// The title controls are removed first; then the menu page starts one page width to the right and
// slides to the centre. After it arrives, the title picture is removed, the home menu shown and
// _busy cleared.
void TitleScene::showMenu() {
    sendScreen("menu_imp");
    AppDelegate::playBgm(kTitleMusic, true);
    _state = kStateMenu;
    removeTitleControls();

    tessera::Node* page = createMenuPage();
    page->setPosition(pageCentre() + tessera::Vec2(kPageWidth, 0.0f));
    addChild(page, kMenuPageZ, kTagMenuPage);

    tessera::FiniteTimeAction* arrive = tessera::MoveTo::create(kSlideSeconds, pageCentre());
    tessera::FiniteTimeAction* dropTitle = tessera::CallFunc::create([this] {
        removeChildByTag(kTagTitlePicture, true);
        _homeMenu->setVisible(true);
    });
    tessera::FiniteTimeAction* finish = tessera::CallFunc::create([this] { onPageSlideFinished(); });
    // onPageSlideFinished runs before showHelp, so _busy is already clear and the help can open.
    if (_firstLaunch) {
        // On the first launch the help opens by itself.
        page->runAction(tessera::Sequence::create(arrive, dropTitle, finish,
                                                  tessera::DelayTime::create(kFirstHelpDelaySeconds),
                                                  tessera::CallFunc::create([this] { showHelp(); })));
    } else {
        page->runAction(tessera::Sequence::create(arrive, dropTitle, finish));
    }
}

void TitleScene::removeTitleControls() {
    for (int tag : {kTagStartSign, kTagSwitchMenu, kTagPromotionMenu, kTagShareMenu}) {
        removeChildByTag(tag, true);
    }
    // Clearing the pointers keeps update from showing buttons that have been removed.
    _houseAdButton = nullptr;
    _wallAdButton = nullptr;
}

tessera::Node* TitleScene::createMenuPage() {
    tessera::Node* page = tessera::Node::create();
    if (tessera::Sprite* background = tessera::Sprite::create("bg.png")) {
        page->addChild(background);
    }

    // Turns a member function into a menu callback that runs it 0.3 s after the tap, through an
    // action on the scene.
    auto delayed = [this](void (TitleScene::*operation)()) {
        return [this, operation](tessera::Ref*) {
            runAction(tessera::Sequence::create(
                tessera::DelayTime::create(kMenuButtonDelaySeconds),
                tessera::CallFunc::create([this, operation] { (this->*operation)(); })));
        };
    };
    // Button positions are relative to the page centre, because each menu sits at the page's
    // origin.
    tessera::MenuItemSprite* start = tessera::MenuItemSprite::create(
        tessera::Sprite::create("btn_start.png"), tessera::Sprite::create("btn_start_on.png"),
        delayed(&TitleScene::showLevel));
    start->setPosition(-200.0f, 75.0f);
    tessera::MenuItemSprite* collection = tessera::MenuItemSprite::create(
        tessera::Sprite::create("btn_collection.png"), tessera::Sprite::create("btn_collection_on.png"),
        delayed(&TitleScene::showCollection));
    collection->setPosition(200.0f, 75.0f);
    tessera::Menu* pageMenu = tessera::Menu::create(start, collection);
    pageMenu->setPosition(0.0f, 0.0f);
    page->addChild(pageMenu);

    tessera::MenuItemSprite* twitter = twitterButton();
    twitter->setPosition(-120.0f, -170.0f);
    tessera::MenuItemSprite* facebook = facebookButton();
    facebook->setPosition(-40.0f, -170.0f);
    tessera::MenuItemSprite* line = lineButton();
    line->setPosition(40.0f, -170.0f);
    tessera::MenuItemSprite* help = spriteButton("btn_help.png", [this](tessera::Ref*) { showHelp(); });
    help->setPosition(120.0f, -170.0f);
    tessera::Menu* shareMenu = tessera::Menu::create(twitter, facebook, line, help);
    shareMenu->setPosition(0.0f, 0.0f);
    page->addChild(shareMenu);
    return page;
}

// On the first launch, or while busy, the start button has no effect; after the help is closed
// with its back button it works.
void TitleScene::showLevel() {
    if (_firstLaunch || _busy) {
        return;
    }
    sendScreen("level_imp");
    _busy = true;
    AppDelegate::playEffect(kClick);
    // When a level page already exists, no second one is built.
    if (getChildByTag(kTagLevelPage) != nullptr) {
        return;
    }
    tessera::Node* page = Buttons::createLevelPage([this](tessera::Ref* sender) { onClickLevelBack(sender); },
                                                   [this](tessera::Ref* sender) { onClickLevel(sender); });
    page->setPosition(pageCentre() + tessera::Vec2(kPageWidth, 0.0f));
    addChild(page, kLevelPageZ, kTagLevelPage);

    // Menu and level pages move left together for the same time, but only the level page's slide
    // clears _busy, so _busy is cleared once.
    slide(getChildByTag(kTagMenuPage), -kPageWidth, 0.0f);
    slideAndFinish(page, -kPageWidth, 0.0f);
}

void TitleScene::onClickLevelBack(tessera::Ref*) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    // Going back, the menu page slides in from the left and clears _busy, while the level page
    // slides right and removes itself.
    slideAndFinish(getChildByTag(kTagMenuPage), kPageWidth, 0.0f);
    slideAndRemove(getChildByTag(kTagLevelPage), kPageWidth, 0.0f);
}

void TitleScene::onClickLevel(tessera::Ref* sender) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    // From this state on, update fades the music and onTouchBegan ignores taps; _busy is never
    // cleared again, so no page button works while leaving.
    _state = kStateLeavingForPlay;
    // The sender's tag is the chosen course; play starts from its first stage.
    _appDelegate->level = static_cast<tessera::Node*>(sender)->getTag();
    _appDelegate->stageIndex = 0;

    // Picks one of seven characters; for character 3 the frames are "back_chara_3_0.png" and, 1.5
    // s later, "back_chara_3_1.png".
    const int chara = randomNumber() % kDepartingCharas;
    const std::string frame = "back_chara_" + std::to_string(chara) + "_";
    if (tessera::Sprite* traveller = tessera::Sprite::create(frame + "0.png")) {
        traveller->setPosition(_winSize.width / 2, _winSize.height / 2 + kCharaRise);
        addChild(traveller, 0, kTagDepartingChara);
        traveller->runAction(tessera::Sequence::create(
            tessera::DelayTime::create(kCharaSecondFrameSeconds),
            tessera::CallFunc::create([traveller, frame] { traveller->setTexture(frame + "1.png"); })));
    }
    // leaveForPlay is scheduled only by this slide's follow-up: the level page leaves to the left,
    // and 1 s after it stops the departure begins.
    if (tessera::Node* levelPage = getChildByTag(kTagLevelPage)) {
        slide(levelPage, -kPageWidth, 0.0f,
              tessera::Sequence::create(tessera::DelayTime::create(kLeaveDelaySeconds),
                                        tessera::CallFunc::create([this] { leaveForPlay(); })));
    }
}

void TitleScene::leaveForPlay() {
    // The character fades over 1 s, and 1.5 s after the start of leaveForPlay the scene is
    // replaced.
    if (tessera::Node* traveller = getChildByTag(kTagDepartingChara)) {
        traveller->runAction(tessera::FadeOut::create(kCharaFadeSeconds));
    }
    runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kReplaceDelaySeconds), tessera::CallFunc::create([this] {
            // The player may have gone home meanwhile; a fresh title is
            // on its way then, and the course is no longer chosen.
            if (!belongsToCurrentSession()) {
                return;
            }
            TesseraAudio::SimpleAudioEngine::getInstance()->stopBackgroundMusic(false);
            // Example: course 2 is reported as "play_imp_l2".
            const std::string screen = "play_imp_l" + std::to_string(_appDelegate->level);
            NativeBridge::sendScreenView(screen.c_str());
            NativeBridge::sendAdEvent("play_imp", "", "");
            tessera::Director::getInstance()->replaceScene(_appDelegate->stageCardScene());
        })));
}

// Each page button blocks itself with _busy, and this callback, at the end of a slide, is what
// releases them again.
void TitleScene::onPageSlideFinished() {
    _busy = false;
}

void TitleScene::showCollection() {
    if (_firstLaunch || _busy) {
        return;
    }
    _busy = true;
    sendScreen("collection_imp");
    AppDelegate::playEffect(kClick);
    // Page 0 is reset as the current page because it is the one that arrives at the centre.
    _collectionPage = 0;
    for (int course = 0; course < kCollectionPages; ++course) {
        showCollectionPage(course);
    }
    // Collection page i is built at x offset i × kPageWidth, one page width below; sliding
    // everything up by kPageWidth brings page 0 to the centre and the menu page above the screen.
    openPages(kTagFirstCollectionPage, kCollectionPages, kPageWidth);
}

void TitleScene::showCollectionPage(int course) {
    if (getChildByTag(kTagFirstCollectionPage + course) != nullptr) {
        return;
    }
    // The delegate fills one entry per stage of the course, and the page is drawn from them.
    int stages[kStagesPerCourse];
    _appDelegate->getLevelStages(stages, course);
    const CollectionPages::PageActions actions{
        [this](tessera::Ref* sender) { onClickCollectionBack(sender); },
        [this](tessera::Ref* sender) { onClickCollectionPrev(sender); },
        [this](tessera::Ref* sender) { onClickCollectionNext(sender); },
        [this](tessera::Ref* sender) { onClickCollectionDetail(sender); }};
    tessera::Node* page = CollectionPages::createPage(course, stages, actions);
    page->setPosition(pageCentre() + tessera::Vec2(kPageWidth * course, -kPageWidth));
    addChild(page, 0, kTagFirstCollectionPage + course);
}

void TitleScene::onClickCollectionBack(tessera::Ref*) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    // Everything slides down again; the menu page clears _busy and each collection page removes
    // itself.
    closePages(kTagFirstCollectionPage, kCollectionPages, -kPageWidth);
}

void TitleScene::onClickCollectionPrev(tessera::Ref*) {
    // Adding kCollectionPages - 1 modulo the page count is a step back by one, so page 0 wraps
    // round to the last page.
    turnCollectionPage(kCollectionPages - 1, true);
}

void TitleScene::onClickCollectionNext(tessera::Ref*) {
    turnCollectionPage(1, false);
}

void TitleScene::turnCollectionPage(int step, bool backward) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    const int outgoing = _collectionPage;
    // Example: moving forward from the last page wraps round to page 0.
    _collectionPage = (_collectionPage + step) % kCollectionPages;
    swapPages(getChildByTag(kTagFirstCollectionPage + _collectionPage),
              getChildByTag(kTagFirstCollectionPage + outgoing), backward);
}

void TitleScene::onClickCollectionDetail(tessera::Ref* sender) {
    AppDelegate::playEffect(kClick);
    // The sender's tag picks the dialog's content; the dialog opens whether or not _busy is set.
    addChild(CollectionPages::createDetailDialog(static_cast<tessera::Node*>(sender)->getTag()), 0);
}

void TitleScene::showHelp() {
    // The stored first-launch mark is cleared before the _busy check, so it is cleared even when
    // the help does not open.
    AppDelegate::clearFirstLaunch();
    if (_busy) {
        return;
    }
    _busy = true;
    sendScreen("help_imp");
    AppDelegate::playEffect(kClick);
    for (int page = 0; page < kHelpPages; ++page) {
        showHelpPage(page);
    }
    // Help page i is built at x offset i × kPageWidth, one page width above; sliding down brings
    // page 0 to the centre and pushes the menu page below the screen.
    openPages(kTagFirstHelpPage, kHelpPages, -kPageWidth);
}

void TitleScene::showHelpPage(int page) {
    if (getChildByTag(kTagFirstHelpPage + page) != nullptr) {
        return;
    }
    tessera::Node* node = tessera::Node::create();
    if (tessera::Sprite* background = tessera::Sprite::create("bg.png")) {
        node->addChild(background);
    }
    if (tessera::Sprite* picture = tessera::Sprite::create("help_" + std::to_string(page) + ".png")) {
        node->addChild(picture);
    }
    // On the first launch only the last help page can close the help, so the player has to page
    // through all of them first.
    if (!_firstLaunch || page == kLastHelpPage) {
        tessera::MenuItemImage* back =
            imageButton("help_btn_back.png", [this](tessera::Ref* sender) { onClickHelpBack(sender); });
        back->setPosition(-290.0f, 190.0f);
        node->addChild(menuAtOrigin(back), 1);
    }
    if (page > 0) {
        tessera::MenuItemImage* left =
            imageButton("collection_btn_left.png", [this](tessera::Ref* sender) { onClickHelpPrev(sender); });
        left->setPosition(-370.0f, 0.0f);
        left->setTag(kHelpPrevTag - 1 + page);
        node->addChild(menuAtOrigin(left), 1);
    }
    if (page < kLastHelpPage) {
        tessera::MenuItemImage* right = imageButton(
            "collection_btn_right.png", [this](tessera::Ref* sender) { onClickHelpNext(sender); });
        right->setPosition(370.0f, 0.0f);
        right->setTag(kHelpNextTag + page);
        node->addChild(menuAtOrigin(right), 1);
    }
    // Pages that already exist are left as they are, in place.
    node->setPosition(pageCentre() + tessera::Vec2(kPageWidth * page, kPageWidth));
    addChild(node, 0, kTagFirstHelpPage + page);
}

void TitleScene::onClickHelpBack(tessera::Ref*) {
    // Clearing the flag here lets the start and collection buttons work from now on.
    _firstLaunch = false;
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    // The menu page comes back up from below, and the help pages rise off the screen and remove
    // themselves.
    closePages(kTagFirstHelpPage, kHelpPages, kPageWidth);
}

void TitleScene::onClickHelpPrev(tessera::Ref* sender) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    int tag = static_cast<tessera::Node*>(sender)->getTag();
    // A tag outside the left buttons' range is treated as the last left button. Example: tag 19
    // (page 2) brings page 1 in from the left and moves page 2 out.
    if (tag < kHelpPrevTag || tag > kHelpPrevTag + kLastHelpPage - 1) {
        tag = kHelpPrevTag + kLastHelpPage - 1;
    }
    swapPages(getChildByTag(kTagFirstHelpPage + tag - kHelpPrevTag),
              getChildByTag(kTagFirstHelpPage + tag - kHelpPrevTag + 1), true);
}

void TitleScene::onClickHelpNext(tessera::Ref* sender) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    int tag = static_cast<tessera::Node*>(sender)->getTag();
    // A tag outside the right buttons' range is treated as the last right button. Example: tag 15
    // (page 1) brings page 2 in from the right and moves page 1 out.
    if (tag < kHelpNextTag || tag > kHelpNextTag + kLastHelpPage - 1) {
        tag = kHelpNextTag + kLastHelpPage - 1;
    }
    swapPages(getChildByTag(kTagFirstHelpPage + tag - kHelpNextTag + 1),
              getChildByTag(kTagFirstHelpPage + tag - kHelpNextTag), false);
}

// The menu page slides without a callback, while each of the count pages clears _busy. All slides
// last the same time, so these calls come together.
void TitleScene::openPages(int firstTag, int count, float dy) {
    slide(getChildByTag(kTagMenuPage), 0.0f, dy);
    for (int page = 0; page < count; ++page) {
        slideAndFinish(getChildByTag(firstTag + page), 0.0f, dy);
    }
}

// Only the menu page's slide clears _busy; the closing pages remove themselves when they arrive.
void TitleScene::closePages(int firstTag, int count, float dy) {
    slideAndFinish(getChildByTag(kTagMenuPage), 0.0f, dy);
    for (int page = 0; page < count; ++page) {
        slideAndRemove(getChildByTag(firstTag + page), 0.0f, dy);
    }
}

// Backward, dx is +kPageWidth: the incoming page is placed one width left of the centre and the
// outgoing one at the centre, and both move right. Forward is the mirror image. Only the outgoing
// page's slide clears _busy.
void TitleScene::swapPages(tessera::Node* incoming, tessera::Node* outgoing, bool backward) {
    const float dx = backward ? kPageWidth : -kPageWidth;
    incoming->setPosition(pageCentre() - tessera::Vec2(dx, 0.0f));
    outgoing->setPosition(pageCentre());
    slide(incoming, dx, 0.0f);
    slideAndFinish(outgoing, dx, 0.0f);
}

// The target is the page's position at the time of the call plus (dx, dy); then runs after the
// move. A null page is ignored, and then does not run.
void TitleScene::slide(tessera::Node* page, float dx, float dy, tessera::FiniteTimeAction* then) {
    if (page == nullptr) {
        return;
    }
    tessera::FiniteTimeAction* move =
        tessera::MoveTo::create(kSlideSeconds, page->getPosition() + tessera::Vec2(dx, dy));
    page->runAction(then != nullptr ? static_cast<tessera::Action*>(tessera::Sequence::create(move, then))
                                    : move);
}

void TitleScene::slideAndFinish(tessera::Node* page, float dx, float dy) {
    slide(page, dx, dy, tessera::CallFunc::create([this] { onPageSlideFinished(); }));
}

void TitleScene::slideAndRemove(tessera::Node* page, float dx, float dy) {
    // CallFuncN passes the moved page to the lambda, which removes it from the scene along with
    // its actions.
    slide(page, dx, dy,
          tessera::CallFuncN::create([](tessera::Node* node) { node->removeFromParentAndCleanup(true); }));
}

// Every page rests 50 above the screen's centre.
tessera::Vec2 TitleScene::pageCentre() const {
    return tessera::Vec2(_winSize.width / 2, _winSize.height / 2 + kPageRise);
}
