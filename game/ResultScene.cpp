/*
 * Shows the end-of-course result: a picture for the grade slides in from the right with share,
 * promotion and retry buttons, and a passing grade unlocks the next course with a dialog. Retry
 * slides the result off to the left and brings the course-selection page in, and back slides both
 * pages back. Choosing a course resets the play state and, once a departing character has faded,
 * replaces the scene with the stage card. The _busy flag blocks new taps while a slide runs and is
 * cleared by onPageSlideFinished. _fadingMusic makes update lower the music volume on each call
 * until the scene is replaced.
 */
#include "game/ResultScene.h"

#include <algorithm>

#include "game/AppDelegate.h"
#include "game/Buttons.h"
#include "game/NativeBridge.h"
#include "game/Randomness.h"
#include "game/ShareTexts.h"
#include "game/TitleScene.h"
#include "host/log/EventLog.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Menu.h"
#include "tessera/2d/MenuItemImage.h"
#include "tessera/2d/MenuItemSprite.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"

namespace {

using Buttons::imageButton;
using Buttons::spriteButton;

// Pages start one page width to the right of centre and slide by this distance.
constexpr float kPageWidth = 1136.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kLevelPageRise = 50.0f;
constexpr int kPageZ = 1;

constexpr int kPictureVariants = 3;
constexpr float kButtonRowPadding = 20.0f;
constexpr float kButtonRowY = 70.0f;

constexpr int kDialogZ = 200;
constexpr float kDialogDelaySeconds = 0.1f;
constexpr float kDialogFadeSeconds = 1.0f;
constexpr float kOkButtonDrop = 120.0f;

constexpr float kCharaRise = 25.0f;
constexpr int kDepartingCharas = 7;
constexpr float kCharaSecondFrameSeconds = 1.5f;
constexpr float kLeaveDelaySeconds = 1.0f;
constexpr float kCharaFadeSeconds = 1.0f;
constexpr float kReplaceDelaySeconds = 1.5f;

// Volume dropped per update call; from full volume 1.0 it reaches 0 after about 167 calls.
constexpr float kMusicFadePerFrame = 0.006f;

// The grades that pass a course.
constexpr int kPassingGrade = 5;

constexpr const char* kClick = "click";
constexpr const char* kTitleMusic = "title.mp3";

// Each result button other than retry reports itself as ("result", name).
void sendResultEvent(const std::string& name) {
    NativeBridge::sendEvent("result", name.c_str(), name.c_str(), 1);
    NativeBridge::sendAdEvent(("result_" + name).c_str(), "", "");
}

void fadeIn(tessera::Node* node) {
    node->setOpacity(0);
    node->runAction(tessera::Sequence::create(tessera::DelayTime::create(kDialogDelaySeconds),
                                              tessera::FadeIn::create(kDialogFadeSeconds)));
}

}  // namespace

ResultScene* ResultScene::create() {
    auto* result = new ResultScene();
    // The flag is set before init, so it is already in place while init runs.
    result->_bannerFlag = true;
    return tessera::autoreleaseIfInitialised(result, result->init());
}

tessera::Scene* ResultScene::createScene() {
    return sceneHolding(create());
}

bool ResultScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    // Reseeds before showResult draws the picture variant and addDepartingChara draws a character.
    reseedRandomWithCurrentTime();
    _fadingMusic = false;
    _busy = false;
    // A white full-window layer at z 0, under the pages at kPageZ.
    addChild(
        tessera::LayerColor::create(tessera::Color4B(255, 255, 255, 255), _winSize.width, _winSize.height),
        0);
    return true;
}

void ResultScene::onEnter() {
    AbstractScene::onEnter();
    const std::string screen =
        "result_imp_l" + std::to_string(_appDelegate->level) + "_r" + std::to_string(_appDelegate->grade);
    NativeBridge::sendScreenView(screen.c_str());
    NativeBridge::sendAdEvent("result_imp", "", "");
    NativeBridge::showIconAd();
    NativeBridge::countReviewPrompt();
    // showResult runs before unlockNextCourse, so the unlock dialog, added later at kDialogZ, lies
    // over the sliding page.
    showResult();
    unlockNextCourse();
}

void ResultScene::unlockNextCourse() {
    if (_appDelegate->grade < kPassingGrade) {
        return;
    }
    // Course 0 unlocks course 1 and course 1 unlocks course 2, each only the first time, and each
    // shows that level's dialog. Passing course 2 marks everything complete once and shows dialog
    // 3. Any other level unlocks nothing.
    switch (_appDelegate->level) {
        case 0:
        case 1: {
            const int next = _appDelegate->level + 1;
            if (!AppDelegate::isLevelUnlocked(next)) {
                AppDelegate::unlockLevel(next);
                showGetLevelDialog(next);
            }
            break;
        }
        case 2:
            if (!AppDelegate::isAllComplete()) {
                AppDelegate::setAllComplete();
                showGetLevelDialog(3);
            }
            break;
        default:
            break;
    }
}

std::string ResultScene::gradePictureName() const {
    // Grade 4 with variant 2, for example, gives "result_bg_4_2.png".
    return "result_bg_" + std::to_string(_appDelegate->grade) + "_" + std::to_string(_pictureVariant) +
           ".png";
}

void ResultScene::showResult() {
    // Grade 0 has a single picture; every other grade picks one of three variants from a draw.
    _pictureVariant = _appDelegate->grade == 0 ? 0 : randomNumber() % kPictureVariants;
    tessera::Node* page = tessera::Node::create();
    page->setTag(kTagResultPage);

    const std::string pictureName = gradePictureName();
    tessera::logDebug("Result :: result_bg_%d_%d.png", _appDelegate->grade, _pictureVariant);
    tessera::Sprite* picture = tessera::Sprite::create(pictureName);
    // Without the picture, the page slides in with no buttons.
    if (picture != nullptr) {
        page->addChild(picture);

        // Builds a share callback for one network; it captures the picture name by value, so each
        // callback keeps its own copy after this scope ends.
        auto share = [pictureName](void (*shareTo)(const char*, const char*, const char*), const char* name) {
            return [pictureName, shareTo, name](tessera::Ref*) {
                sendResultEvent(name);
                shareTo(ShareTexts::kResultText, ShareTexts::sharePageAddress().c_str(), pictureName.c_str());
            };
        };
        tessera::MenuItemSprite* offerWall = spriteButton("gfBtn.png", [](tessera::Ref*) {
            sendResultEvent("gamefeat");
            AppDelegate::showWallAd();
        });
        tessera::MenuItemSprite* crossPromotion = spriteButton("pfBtn.png", [](tessera::Ref*) {
            sendResultEvent("platform");
            NativeBridge::openCrossPromotion();
        });
        // The promotion buttons stay in the row but are hidden unless the server allows
        // promotions.
        offerWall->setVisible(_appDelegate->promoEnabled);
        crossPromotion->setVisible(_appDelegate->promoEnabled);
        tessera::Menu* row = tessera::Menu::create(
            spriteButton("btn_tw.png", share(NativeBridge::shareTwitter, "twitter")),
            spriteButton("btn_fb.png", share(NativeBridge::shareFacebook, "facebook")),
            spriteButton("btn_line.png", share(NativeBridge::shareLine, "line")), offerWall, crossPromotion,
            spriteButton("retryBtn.png", [this](tessera::Ref* sender) { onClickRetry(sender); }));
        row->alignItemsHorizontallyWithPadding(kButtonRowPadding);
        // The row is a child of the picture, so this position is in the picture's local space:
        // centred horizontally on it, at y 70.
        row->setPosition(picture->getContentSize().width / 2, kButtonRowY);
        picture->addChild(row);
    }

    // The page starts one page width right of centre, for example x 1704 on a 1136-wide window. It
    // then slides to the centre and shows the popup ad when it arrives.
    page->setPosition(_winSize.width / 2 + kPageWidth, _winSize.height / 2);
    addChild(page, kPageZ);
    page->runAction(tessera::Sequence::create(
        tessera::MoveTo::create(kSlideSeconds, tessera::Vec2(_winSize.width / 2, _winSize.height / 2)),
        tessera::CallFunc::create([] { NativeBridge::showPopupAd(); })));
    AppDelegate::playBgm(kTitleMusic, true);
}

void ResultScene::showGetLevelDialog(Level level) {
    tessera::Node* dialog = tessera::Node::create();
    // The backdrop takes the taps that land on it, away from the buttons below.
    dialog->addChild(tessera::Menu::create(imageButton("dlg_bg.png")));

    if (tessera::Sprite* news = tessera::Sprite::create("dlg_get_level_" + std::to_string(level) + ".png")) {
        news->setPosition(_winSize.width / 2, _winSize.height / 2);
        dialog->addChild(news);
        fadeIn(news);
    }
    tessera::MenuItemImage* ok = imageButton("dlg_btn_ok.png", [dialog](tessera::Ref*) {
        AppDelegate::playEffect(kClick);
        dialog->removeAllChildrenWithCleanup(true);
        dialog->removeFromParentAndCleanup(true);
    });
    // The OK button sits 120 points below its menu's origin.
    ok->setPosition(0.0f, -kOkButtonDrop);
    tessera::Menu* okMenu = tessera::Menu::create(ok);
    dialog->addChild(okMenu);
    fadeIn(okMenu);

    addChild(dialog, kDialogZ);
}

void ResultScene::onClickRetry(tessera::Ref*) {
    showLevel();
}

void ResultScene::showLevel() {
    if (_busy) {
        return;
    }
    _busy = true;
    NativeBridge::hideIconAd();
    AppDelegate::playEffect(kClick);
    NativeBridge::sendScreenView("level_imp");
    NativeBridge::sendAdEvent("level_imp", "", "");
    if (getChildByTag(kTagLevelPage) != nullptr) {
        return;
    }
    tessera::Node* page = Buttons::createLevelPage([this](tessera::Ref* sender) { onClickLevelBack(sender); },
                                                   [this](tessera::Ref* sender) { onClickLevel(sender); });
    page->setTag(kTagLevelPage);
    // Placed one page width to the right and 50 above centre; the slides below move the result
    // page off to the left and this page into view.
    page->setPosition(_winSize.width / 2 + kPageWidth, _winSize.height / 2 + kLevelPageRise);
    addChild(page, kPageZ);

    slide(getChildByTag(kTagResultPage), -kPageWidth, nullptr);
    // Only the incoming page's slide carries the callback that clears _busy, after its one-second
    // move.
    slide(page, -kPageWidth, tessera::CallFunc::create([this] { onPageSlideFinished(); }));
}

void ResultScene::onClickLevelBack(tessera::Ref*) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    NativeBridge::showIconAd();
    // Back slides both pages right by one page width; the result page's arrival clears _busy, and
    // the level page removes itself once it is off screen.
    slide(getChildByTag(kTagResultPage), kPageWidth,
          tessera::CallFunc::create([this] { onPageSlideFinished(); }));
    slide(getChildByTag(kTagLevelPage), kPageWidth,
          tessera::CallFuncN::create([](tessera::Node* page) { page->removeFromParentAndCleanup(true); }));
}

void ResultScene::onClickLevel(tessera::Ref* sender) {
    if (_busy) {
        return;
    }
    _busy = true;
    AppDelegate::playEffect(kClick);
    _appDelegate->resetPlayState();
    // From here, update starts fading the music.
    _fadingMusic = true;
    // The course comes from the tapped button's tag, which createLevelPage sets to the course
    // index.
    _appDelegate->level = static_cast<tessera::Node*>(sender)->getTag();
    _appDelegate->stageIndex = 0;

    // May be null when its picture is missing; the delayed fade checks for that.
    tessera::Sprite* traveller = addDepartingChara();
    // After the level page's one-second slide and one more second, the character fades. Then, 1.5
    // seconds later, the music stops and the stage card scene replaces this one.
    slide(getChildByTag(kTagLevelPage), -kPageWidth,
          tessera::Sequence::create(
              tessera::DelayTime::create(kLeaveDelaySeconds), tessera::CallFunc::create([this, traveller] {
                  if (traveller != nullptr) {
                      traveller->runAction(tessera::FadeOut::create(kCharaFadeSeconds));
                  }
                  runAction(tessera::Sequence::create(
                      tessera::DelayTime::create(kReplaceDelaySeconds), tessera::CallFunc::create([this] {
                          TesseraAudio::SimpleAudioEngine::getInstance()->stopBackgroundMusic(false);
                          tessera::Director::getInstance()->replaceScene(_appDelegate->stageCardScene());
                      })));
              })));
}

void ResultScene::onClickHome(tessera::Ref*) {
    NativeBridge::hideIconAd();
    _homeMenu->setVisible(false);
    AppDelegate::playEffect(kClick);
    _appDelegate->resetPlayState();
    host::EventLog::shared().add("home");
    tessera::Sprite* traveller = addDepartingChara();

    tessera::Node* resultPage = getChildByTag(kTagResultPage);
    // With no result page there is nothing to slide, so the title comes at once.
    if (resultPage == nullptr) {
        tessera::Director::getInstance()->replaceScene(TitleScene::createScene());
        return;
    }
    _fadingMusic = true;
    // Same timing as choosing a course: slide, wait, fade the character, wait again, then show the
    // title scene.
    slide(resultPage, -kPageWidth,
          tessera::Sequence::create(
              tessera::DelayTime::create(kLeaveDelaySeconds), tessera::CallFunc::create([this, traveller] {
                  if (traveller != nullptr) {
                      traveller->runAction(tessera::FadeOut::create(kCharaFadeSeconds));
                  }
                  runAction(tessera::Sequence::create(
                      tessera::DelayTime::create(kReplaceDelaySeconds), tessera::CallFunc::create([] {
                          tessera::Director::getInstance()->replaceScene(TitleScene::createScene());
                      })));
              })));
}

tessera::Sprite* ResultScene::addDepartingChara() {
    // A draw of 10, for example, gives 10 % 7 = 3 and the prefix "back_chara_3_", whose frames are
    // "back_chara_3_0.png" and "back_chara_3_1.png".
    const std::string frame = "back_chara_" + std::to_string(randomNumber() % kDepartingCharas) + "_";
    tessera::Sprite* traveller = tessera::Sprite::create(frame + "0.png");
    if (traveller == nullptr) {
        return nullptr;
    }
    traveller->setPosition(_winSize.width / 2, _winSize.height / 2 + kCharaRise);
    addChild(traveller, 0);
    // Shows the second frame 1.5 seconds after the character appears.
    traveller->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kCharaSecondFrameSeconds),
        tessera::CallFunc::create([traveller, frame] { traveller->setTexture(frame + "1.png"); })));
    return traveller;
}

void ResultScene::onPageSlideFinished() {
    // Reached only when a slide completes, so taps are accepted again only once a page has
    // arrived.
    _busy = false;
}

void ResultScene::update(float) {
    if (!_fadingMusic) {
        return;
    }
    TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::getInstance();
    // Clamped at 0, so repeated steps never set a negative volume.
    audio->setBackgroundMusicVolume(std::max(0.0f, audio->getBackgroundMusicVolume() - kMusicFadePerFrame));
}

bool ResultScene::onTouchBegan(tessera::Touch*, tessera::Event*) {
    // Claims every touch it is offered.
    return true;
}

void ResultScene::slide(tessera::Node* page, float dx, tessera::FiniteTimeAction* then) {
    if (page == nullptr) {
        return;
    }
    // The move is relative to where the page is now: a page at x 568 with dx -1136 ends at x -568.
    tessera::FiniteTimeAction* move =
        tessera::MoveTo::create(kSlideSeconds, page->getPosition() + tessera::Vec2(dx, 0.0f));
    // then runs after the move finishes; without it, the move runs alone.
    page->runAction(then != nullptr ? static_cast<tessera::Action*>(tessera::Sequence::create(move, then))
                                    : move);
}
