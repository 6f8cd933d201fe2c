/*
 * Drives the title scene through the screen fixture, one frame at a time, at 60 frames a second as
 * the expected frame counts imply. It covers the fade-in, the two setting switches, the version
 * answer, the share buttons, the menu and level pages, and the hand-off to play. Each test
 * launches the game and advances frames. It then checks the scene's state, its tagged children,
 * and the call strings recorded by the bridge and audio fakes. The parameterised subclasses rerun
 * one body per screen, per version answer and per share button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/ShareTexts.h"
#include "game/TitleScene.h"
#include "host/storage/SettingsStore.h"
#include "support/game/SceneQueries.h"
#include "support/game/ScreenFixture.h"
#include "support/game/ScreenPoints.h"
#include "tessera/2d/MenuItemSprite.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Scheduler.h"
#include "tessera/foundation/UserDefault.h"

namespace {

using testing_support::isShown;
using testing_support::pictureUnder;

// The whole call string the bridge fake should record for the update dialog: the call name, the
// message, a " | " separator and an address, compared as one string.
const std::string kUpdateDialog =
    "showConfirmDialog 最新バージョンにアップデートしてお楽しみください。 | "
    "https://vorpin.example/share?tag=vorpin";

// Adds a helper on top of the screen fixture; every test below builds on it.
class TitleTest : public testing_support::ScreenFixture {
protected:
    // The pictures the two switches show.
    std::vector<std::string> switchPictures() {
        // Collected in the order of the list below, so expectations must name the volume picture
        // before the notification one.
        std::vector<std::string> shown;
        for (const char* name : {"title_btn_volume_on.png", "title_btn_volume_off.png",
                                 "title_btn_notification_on.png", "title_btn_notification_off.png"}) {
            tessera::Sprite* picture = pictureUnder(title(), name);
            // A switch holds both its on and off pictures, so a picture that is merely present
            // does not count; only a shown one goes into the result.
            if (picture != nullptr && isShown(picture)) {
                shown.push_back(name);
            }
        }
        return shown;
    }
};

TEST_F(TitleTest, ATapDuringTheFadeInSpeedsItUpAndTheTitlePageThenRunsAtNormalSpeed) {
    launchGame();
    // Ten frames in, the tap lands while the title is still fading in.
    runFrames(10);
    press(tessera::Vec2(200.0f, 400.0f));
    // A tap during the fade-in triples the scheduler's time scale rather than skipping the fade.
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 3.0f);
    // The frame of the tap, so that the time to the title page can be measured from it.
    const int64_t tapped = frame();

    waitForTitlePage();

    // 2.5 s of the fade-in at three times the speed, less the bit before the tap.
    EXPECT_LT(frame() - tapped, 60);
    // The speed-up ends with the fade-in, so the title page itself runs at normal speed.
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 1.0f);
    // The tap that sped up the fade is used up by it and does not also open the menu.
    EXPECT_EQ(title()->getChildByTag(TitleScene::kTagMenuPage), nullptr);
}

// Its controls used to come only at the end of the picture's fade.
TEST_F(TitleTest, WithoutItsPictureTheTitleStillShowsItsControlsAndTakesATap) {
    // With the title picture missing there is no fade of it to wait for.
    takeResourceAway("title.png");
    launchGame();
    runFrames(10);
    // The state still reports fading in, yet the menu below must open from a tap.
    EXPECT_EQ(title()->getState(), TitleScene::kStateFadingIn);

    openMenu();
}

// One screen case: `name` becomes the test's suffix, `device` gives the profile to launch with,
// and `x` is the expected centre x of both switches.
struct SwitchPlace {
    const char* name;
    const host::DeviceProfile& (*device)();
    float x;
};

class TitleSwitchPlaceTest : public TitleTest, public ::testing::WithParamInterface<SwitchPlace> {};

// The switches stand 100 points in from the right edge, 70 on the narrower
// screen.
TEST_P(TitleSwitchPlaceTest, TheSwitchesStandNearerTheRightEdgeOfTheNarrowScreen) {
    AppDelegate::clearFirstLaunch();
    // Launches on the chosen device profile instead of through launchGame.
    launch(GetParam().device());
    runFrame();
    waitForTitlePage();

    // Worked numbers: 1036 is 100 in from a right edge at 1136, and 890 is 70 in from one at 960.
    // Volume sits above notification, at y 480 against 400.
    EXPECT_TRUE(pictureCentre("title_btn_volume_on.png").equals(tessera::Vec2(GetParam().x, 480.0f)));
    EXPECT_TRUE(pictureCentre("title_btn_notification_on.png").equals(tessera::Vec2(GetParam().x, 400.0f)));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TitleSwitchPlaceTest,
    ::testing::Values(SwitchPlace{"FourInch", host::DeviceProfile::fourInchPhone, 1036.0f},
                      SwitchPlace{"ThreeAndAHalfInch", host::DeviceProfile::threeAndAHalfInchPhone, 890.0f}),
    [](const ::testing::TestParamInfo<SwitchPlace>& info) { return info.param.name; });

// Both switches start on, are flipped off, and must read back as off from a fresh settings store.
TEST_F(TitleTest, TheSwitchesFlipTheirSettingsAndKeepThemAcrossARestart) {
    launchGame();
    waitForTitlePage();
    // Twenty more frames let the switches come in before their pictures are read.
    runFrames(20);
    EXPECT_EQ(switchPictures(),
              std::vector<std::string>({"title_btn_volume_on.png", "title_btn_notification_on.png"}));

    pressPicture("title_btn_volume_on.png");
    pressPicture("title_btn_notification_on.png");

    EXPECT_EQ(switchPictures(),
              std::vector<std::string>({"title_btn_volume_off.png", "title_btn_notification_off.png"}));
    EXPECT_FALSE(AppDelegate::isSoundOn());
    EXPECT_FALSE(AppDelegate::isPushOn());
    // A switch turned off makes no click.
    EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
    // Flipping switches keeps the scene on the title page.
    EXPECT_EQ(title()->getState(), TitleScene::kStateTitleShown);

    // The settings as a new process reads them from its file.
    tessera::UserDefault::destroyInstance();
    // Resetting both the UserDefault instance and the settings store forces the new scene to load
    // the settings from storage rather than from memory.
    host::SettingsStore::resetStandard();
    director->replaceScene(TitleScene::createScene());
    runFrame();
    waitForTitlePage();
    EXPECT_EQ(switchPictures(),
              std::vector<std::string>({"title_btn_volume_off.png", "title_btn_notification_off.png"}));

    // Pressing the off picture turns only sound back on; the push setting stays as it was read.
    pressPicture("title_btn_volume_off.png");
    EXPECT_TRUE(AppDelegate::isSoundOn());
    EXPECT_FALSE(AppDelegate::isPushOn());
    // Its click comes while the sound is still off.
    EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
}

// One server answer: `name` is the test suffix, and the two flags are written into the game fake
// to stand for the answer's contents.
struct VersionAnswer {
    const char* name;
    bool updateRequired;
    bool promoEnabled;
};

class TitleVersionTest : public TitleTest, public ::testing::WithParamInterface<VersionAnswer> {};

TEST_P(TitleVersionTest, TheUpdateDialogShowsOnceWhenAskedForAndThePromotionButtonsWhenAllowed) {
    const VersionAnswer answer = GetParam();
    launchGame();
    // Named after the launch's version request, so that no request leaves the machine.
    platform->setServerAddress("https://vorpin.example/");
    // The promotion buttons stay hidden until an answer allows them.
    waitForTitlePage();
    runFrames(30);
    EXPECT_FALSE(isShown(title()->getHouseAdButton()));
    EXPECT_FALSE(isShown(title()->getWallAdButton()));

    // The answer arrives while the title page is shown.
    game.updateRequired = answer.updateRequired;
    game.promoEnabled = answer.promoEnabled;
    // One frame for the scene to notice the flags, then 60 for the buttons to show.
    runFrame();
    runFrames(60);

    // At most one dialog, and only when an update was asked for.
    EXPECT_EQ(bridge.callsStartingWith("showConfirmDialog"),
              answer.updateRequired ? std::vector<std::string>({kUpdateDialog}) : std::vector<std::string>());
    // The title clears the flag once it has shown the dialog, which is what keeps it from showing
    // every frame.
    EXPECT_FALSE(game.updateRequired);
    EXPECT_EQ(isShown(title()->getHouseAdButton()), answer.promoEnabled);
    EXPECT_EQ(isShown(title()->getWallAdButton()), answer.promoEnabled);

    // Another answer asking for the update, after a return to the foreground.
    game.updateRequired = answer.updateRequired;
    runFrames(2);
    // The calls were not cleared, so a second request makes the total two; without one there are
    // still none.
    EXPECT_EQ(bridge.callsStartingWith("showConfirmDialog").size(), answer.updateRequired ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, TitleVersionTest,
                         ::testing::Values(VersionAnswer{"Three", true, true},
                                           VersionAnswer{"Two", false, true},
                                           VersionAnswer{"OneOrNone", false, false}),
                         [](const ::testing::TestParamInfo<VersionAnswer>& info) { return info.param.name; });

TEST_F(TitleTest, APromotionAllowedAfterTheMenuOpenedShowsNothingAndAnUpdateWaitsForTheNextTitle) {
    launchGame();
    openMenu();
    // The answer allows promotions only after the title page has given way to the menu.
    game.promoEnabled = true;
    runFrames(2);
    // The title's controls are gone once the menu opens, so there is no button to show.
    EXPECT_EQ(title()->getHouseAdButton(), nullptr);
    EXPECT_EQ(pictureUnder(title(), "houseAd.png"), nullptr);

    openLevelPage();
    pressPicture("level_btn_level_0_on.png");
    // The update request arrives while the title is leaving for play.
    game.updateRequired = true;
    runFrames(30);
    // Leaving for play, the title fades the music and shows no dialog.
    EXPECT_TRUE(bridge.callsStartingWith("showConfirmDialog").empty());
    // The flag stays set, so the next title can still show the dialog.
    EXPECT_TRUE(game.updateRequired);
}

// One share button: the picture to press, the name used in the logged events and the test suffix,
// the share call it makes, and whether it plays the click effect.
struct ShareButton {
    const char* picture;
    const char* name;
    const char* share;
    bool clicks;
};

class TitleShareTest : public TitleTest, public ::testing::WithParamInterface<ShareButton> {};

TEST_P(TitleShareTest, AShareButtonSharesTheTitleAndLeavesTheTitlePageAsItIs) {
    const ShareButton button = GetParam();
    launchGame();
    waitForTitlePage();
    runFrames(20);
    // Cleared so that only the calls made by the press are compared.
    bridge.calls.clear();

    pressPicture(button.picture);

    const std::string name = button.name;
    // Exactly three calls, in this order: an event named twice after the button, an ad event
    // prefixed "title_", then the share call carrying the title text, the share page address and
    // the picture name, separated by " | ".
    EXPECT_EQ(bridge.calls,
              std::vector<std::string>({"sendEvent title " + name + " " + name + " 1",
                                        "sendAdEvent title_" + name + " [] []",
                                        std::string(button.share) + " " + ShareTexts::kTitleText + " | " +
                                            ShareTexts::sharePageAddress() + " | sns_title.png"}));
    // The first button is expected to play no click; the other two each play one.
    EXPECT_EQ(audio.callsStartingWith("playEffect").size(), button.clicks ? 1u : 0u);
    // Sharing leaves the scene on the title page.
    EXPECT_EQ(title()->getState(), TitleScene::kStateTitleShown);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TitleShareTest,
                         ::testing::Values(ShareButton{"btn_tw.png", "twitter", "shareTwitter", false},
                                           ShareButton{"btn_fb.png", "facebook", "shareFacebook", true},
                                           ShareButton{"btn_line.png", "line", "shareLine", true}),
                         [](const ::testing::TestParamInfo<ShareButton>& info) { return info.param.name; });

TEST_F(TitleTest, TheTitleOpensTheMenuAndAsksForTheAdvertisementsOnTheWay) {
    launchGame();
    // The 70 frames cover the launch, in which the title reports its screen view and asks for the
    // icon and popup ads, in that order.
    runFrames(70);
    EXPECT_EQ(bridge.calls,
              std::vector<std::string>(
                  {"sendScreenView title_imp", "sendAdEvent title_imp [] []", "showIconAd", "showPopupAd"}));
    waitForTitlePage();
    EXPECT_EQ(title()->getChildByTag(TitleScene::kTagMenuPage), nullptr);
    bridge.calls.clear();

    openMenu();

    // Opening the menu hides the icon ad first, then reports the menu's screen view.
    EXPECT_EQ(bridge.calls, std::vector<std::string>(
                                {"hideIconAd", "sendScreenView menu_imp", "sendAdEvent menu_imp [] []"}));
    // Audio calls were never cleared, so this also shows the title music started once, looping,
    // and the menu kept it.
    EXPECT_EQ(audio.callsStartingWith("playBackgroundMusic"),
              std::vector<std::string>({"playBackgroundMusic title.mp3 loop"}));
    // Every title-page control is removed from the scene when the menu page takes over.
    for (int tag : {TitleScene::kTagTitlePicture, TitleScene::kTagStartSign, TitleScene::kTagSwitchMenu,
                    TitleScene::kTagPromotionMenu, TitleScene::kTagShareMenu}) {
        EXPECT_EQ(title()->getChildByTag(tag), nullptr) << tag;
    }
    // The menu page settles at (568, 370).
    EXPECT_TRUE(title()
                    ->getChildByTag(TitleScene::kTagMenuPage)
                    ->getPosition()
                    .equals(tessera::Vec2(568.0f, 370.0f)));
    // The help has been seen before, so it does not open by itself.
    runFrames(60);
    EXPECT_EQ(title()->getChildByTag(TitleScene::kTagFirstHelpPage), nullptr);
}

TEST_F(TitleTest, LockedCoursesShowTheirOffPicturesAndDoNothing) {
    // Only course 1 is unlocked here, so course 2 stays locked.
    AppDelegate::unlockLevel(1);
    launchGame();
    openMenu();
    openLevelPage();
    tessera::Node* levelPage = title()->getChildByTag(TitleScene::kTagLevelPage);
    EXPECT_NE(pictureUnder(levelPage, "level_btn_level_1_on.png"), nullptr);
    EXPECT_NE(pictureUnder(levelPage, "level_btn_level_2_off.png"), nullptr);
    EXPECT_EQ(pictureUnder(levelPage, "level_btn_level_2_on.png"), nullptr);

    // Pressing the off picture must neither change the state nor start a page slide.
    pressPicture("level_btn_level_2_off.png");
    runFrames(10);
    EXPECT_EQ(title()->getState(), TitleScene::kStateMenu);
    EXPECT_FALSE(title()->isBusy());
}

TEST_F(TitleTest, ACourseButtonStartsOneCourseWhoseCardShowsThreeAndAHalfSecondsLater) {
    AppDelegate::unlockLevel(1);
    launchGame();
    openMenu();
    openLevelPage();
    // Both centres are read before either press, since the first press may start moving things.
    const tessera::Vec2 courseOne = pictureCentre("level_btn_level_1_on.png");
    const tessera::Vec2 courseZero = pictureCentre("level_btn_level_0_on.png");
    bridge.calls.clear();
    audio.calls.clear();

    press(courseOne);
    const int64_t started = frame();
    // The second press, in the same frame, is ignored once a course has started.
    press(courseZero);

    // Course 1 was the one started, from its first stage.
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_EQ(title()->getState(), TitleScene::kStateLeavingForPlay);
    ASSERT_NE(title()->getChildByTag(TitleScene::kTagDepartingChara), nullptr);
    // Only the first press made a click.
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));

    runFrames(200);
    // After 200 frames the title is still shown, fading its music.
    EXPECT_EQ(runningLayer(), "TitleScene");
    // The title fades the music while it leaves.
    EXPECT_EQ(audio.musicVolume, 0.0f);
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 100));
    // Worked number: 3.5 s is 210 frames at 60 a second; the check allows 211 plus or minus 2.
    EXPECT_NEAR(frame() - started, 211, 2);
    EXPECT_EQ(loggedEvents("card").back().number("stage"), kStageSoccer);
    // Only the play screen view, with the level as its suffix, and its ad event, reach the bridge.
    EXPECT_EQ(bridge.calls,
              std::vector<std::string>({"sendScreenView play_imp_l1", "sendAdEvent play_imp [] []"}));
    EXPECT_FALSE(audio.callsStartingWith("stopBackgroundMusic").empty());
}

TEST_F(TitleTest, ASecondTapDuringAPageSlideDoesNothing) {
    launchGame();
    openMenu();
    pressPicture("btn_start.png");
    // The level page is added as soon as its slide starts.
    ASSERT_TRUE(runUntil([&] { return title()->getChildByTag(TitleScene::kTagLevelPage) != nullptr; }, 30));
    // Two frames into the slide, the scene must report itself busy.
    runFrames(2);
    ASSERT_TRUE(title()->isBusy());

    // The back button is on its way in: a tap on it during the slide is lost.
    pressPicture("level_btn_back.png");
    // The slide lasts under 70 frames.
    ASSERT_TRUE(runUntil([&] { return !title()->isBusy(); }, 70));
    tessera::Node* levelPage = title()->getChildByTag(TitleScene::kTagLevelPage);
    ASSERT_NE(levelPage, nullptr);
    // Once still, the level page sits at the same place as the menu page, (568, 370).
    EXPECT_TRUE(levelPage->getPosition().equals(tessera::Vec2(568.0f, 370.0f)));

    pressPicture("level_btn_back.png");
    runFrames(5);
    // The back press starts a slide back, so the scene is busy again 5 frames later.
    EXPECT_TRUE(title()->isBusy());
    // A course press during that slide is dropped, and the state stays on the menu.
    pressPicture("level_btn_level_0_on.png");
    EXPECT_EQ(title()->getState(), TitleScene::kStateMenu);
    // The level page is removed when the slide back ends, leaving the menu page in place.
    ASSERT_TRUE(runUntil([&] { return title()->getChildByTag(TitleScene::kTagLevelPage) == nullptr; }, 70));
    EXPECT_TRUE(title()
                    ->getChildByTag(TitleScene::kTagMenuPage)
                    ->getPosition()
                    .equals(tessera::Vec2(568.0f, 370.0f)));
    EXPECT_FALSE(title()->isBusy());
}

TEST_F(TitleTest, HomeWhileLeavingForPlayEndsOnAFreshTitleWithNoCourseStarted) {
    launchGame();
    openMenu();
    openLevelPage();
    pressPicture("level_btn_level_0_on.png");
    // The home button is shown from the menu on; press it 3 s after the tap,
    // half a second before the card would come.
    runFrames(175);
    // Down and up a frame apart make a full tap on the home button.
    touchDown(homeButtonPoint());
    runFrame();
    touchUp(homeButtonPoint());
    // Long enough for any card, had one been scheduled, to appear.
    runFrames(400);

    EXPECT_EQ(runningLayer(), "TitleScene");
    // No card means the course start was abandoned, not just delayed.
    EXPECT_TRUE(loggedEvents("card").empty());
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_TRUE(bridge.callsStartingWith("sendScreenView play_imp").empty());
    EXPECT_EQ(title()->getState(), TitleScene::kStateTitleShown);
}

}  // namespace
