/*
 * Drives the result screen through the screen fixture. Each test launches the game and enters the
 * result for one course and grade. It then checks the unlock dialog, the grade picture, the
 * recorded bridge and audio calls, the slide between the result and level pages, and the home
 * button. SetUp clears the calls made while launching, so every expectation lists only what the
 * test's own steps caused. The dialog is found by its local z under the result scene, and unlocks
 * are read back from the logged "unlock" events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/ResultScene.h"
#include "game/ShareTexts.h"
#include "host/log/Log.h"
#include "support/StdoutCapture.h"
#include "support/game/SceneQueries.h"
#include "support/game/ScreenFixture.h"
#include "support/game/ScreenPoints.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/UserDefault.h"

namespace {

using testing_support::isShown;
using testing_support::LoggedEvent;
using testing_support::pictureUnder;

// dialog() looks for a result-scene child with this local z; a null result is read as "no dialog
// shown".
constexpr int kDialogZ = 200;
// The bottom bar's height, which the dialog sits above.
constexpr float kBarHeight = 100.0f;
// Where the result page rests once it has slid in; waitForResultPage and the back-from-level test
// compare the page's position with it exactly.
const tessera::Vec2 kResultCentre(568.0f, 320.0f);

class ResultTest : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        launchGame();
        // Launching records bridge and audio calls of its own; without this clear, the first
        // expected bridge list after enterResult would not match.
        bridge.calls.clear();
        audio.calls.clear();
    }

    tessera::Node* dialog() const { return testing_support::childWithLocalZ(result(), kDialogZ); }

    // Collects the "key" text of every logged unlock in log order, so a test can check which keys
    // were written and that each was written once.
    std::vector<std::string> unlockedKeys() const {
        std::vector<std::string> keys;
        for (const LoggedEvent& unlock : loggedEvents("unlock")) {
            keys.push_back(unlock.text("key"));
        }
        return keys;
    }

    // Runs frames until the result page sits exactly at kResultCentre, allowing the slide's frame
    // count plus five frames of slack before failing.
    void waitForResultPage() {
        ASSERT_TRUE(runUntil(
            [&] {
                return result()
                    ->getChildByTag(ResultScene::kTagResultPage)
                    ->getPosition()
                    .equals(kResultCentre);
            },
            kSlideFrames + 5));
    }
};

// One row of the unlock table. It holds the course and grade entered and a key stored beforehand.
// It also holds the dialog picture expected and the key expected to be written.
struct UnlockCase {
    const char* name;
    Level level;
    int grade;
    // Set before the screen.
    const char* alreadySet;
    // Empty when no dialog shows and nothing is written.
    const char* dialogPicture;
    const char* written;
};

class ResultUnlockTest : public ResultTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ResultUnlockTest, AGradeOfFiveOrSixUnlocksTheNextCourseWithItsDialogTheFirstTimeOnly) {
    const UnlockCase unlock = GetParam();
    // An empty alreadySet stores nothing; otherwise the key is stored true first, so the screen
    // finds that course already open.
    if (*unlock.alreadySet != '\0') {
        tessera::UserDefault::getInstance()->setBoolForKey(unlock.alreadySet, true);
    }

    enterResult(unlock.level, unlock.grade);

    // An empty dialogPicture covers both low grades and courses already open: there is no dialog
    // child and no unlock event at all.
    if (*unlock.dialogPicture == '\0') {
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_TRUE(unlockedKeys().empty());
        return;
    }
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(pictureUnder(dialog(), unlock.dialogPicture), nullptr);
    // Exactly one unlock is logged with the expected key, and that key now reads true from user
    // defaults.
    EXPECT_EQ(unlockedKeys(), std::vector<std::string>({unlock.written}));
    EXPECT_TRUE(tessera::UserDefault::getInstance()->getBoolForKey(unlock.written, false));
}

// The rows trace the rule. Grade 4 on course 0 opens nothing, while 5 or 6 writes the next
// course's key, and course 2 writes "stage_complate". A key stored beforehand, or grade 0,
// suppresses both the dialog and the write. The lambda makes each row's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Grades, ResultUnlockTest,
    ::testing::Values(UnlockCase{"GradeFourOnCourseZero", 0, 4, "", "", ""},
                      UnlockCase{"GradeFiveOnCourseZero", 0, 5, "", "dlg_get_level_1.png", "has_1"},
                      UnlockCase{"GradeSixOnCourseOne", 1, 6, "", "dlg_get_level_2.png", "has_2"},
                      UnlockCase{"GradeSixOnCourseTwo", 2, 6, "", "dlg_get_level_3.png", "stage_complate"},
                      UnlockCase{"CourseOneAlreadyOpen", 0, 6, "has_1", "", ""},
                      UnlockCase{"AllAlreadyPassed", 2, 5, "stage_complate", "", ""},
                      UnlockCase{"GradeZeroOnCourseTwo", 2, 0, "", "", ""}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return info.param.name; });

// Its border shows whole above the bottom bar, and its backdrop still keeps
// the taps from the result page's row of buttons.
TEST_F(ResultTest, TheUnlockDialogShowsWholeAboveTheBarOverTheResultPagesButtons) {
    // Grade 5 on course 0 is the lowest grade here that brings up the dialog.
    enterResult(0, 5);
    waitForResultPage();
    tessera::Sprite* backdrop = pictureUnder(dialog(), "dlg_bg.png");
    ASSERT_NE(backdrop, nullptr);
    // The backdrop's on-screen rectangle: its bottom must clear kBarHeight and its top must stay
    // at or below 640.
    const tessera::Rect shown = testing_support::boxOf(backdrop);

    EXPECT_GE(shown.getMinY(), kBarHeight);
    EXPECT_LE(shown.getMaxY(), 640.0f);
    // Both corners of each button lie inside the backdrop, so the backdrop covers the whole button
    // and takes its taps.
    for (const char* button : {"btn_tw.png", "retryBtn.png"}) {
        SCOPED_TRACE(button);
        tessera::Sprite* picture = pictureUnder(result()->getChildByTag(ResultScene::kTagResultPage), button);
        ASSERT_NE(picture, nullptr);
        const tessera::Rect buttonBox = testing_support::boxOf(picture);
        EXPECT_TRUE(shown.containsPoint(buttonBox.origin));
        EXPECT_TRUE(shown.containsPoint(tessera::Vec2(buttonBox.getMaxX(), buttonBox.getMaxY())));
    }
}

TEST_F(ResultTest, TheUnlockDialogShowsOnceAndOnlyOnce) {
    enterResult(0, 5);
    ASSERT_NE(dialog(), nullptr);
    // Ninety frames pass before OK is pressed; the press closes the dialog and plays exactly one
    // click effect.
    runFrames(90);
    pressPicture("dlg_btn_ok.png");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));

    // A second visit to course 0 with grade 6 finds has_1 already stored, so no dialog appears and
    // the unlock list still holds only the first write.
    enterResult(0, 6);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(unlockedKeys(), std::vector<std::string>({"has_1"}));
}

TEST_F(ResultTest, TheResultPageShowsTheGradePictureSlidesInAndCountsTowardsTheReviewPrompt) {
    enterResult(1, 3);

    const std::string picture = result()->gradePictureName();
    tessera::Node* page = result()->getChildByTag(ResultScene::kTagResultPage);
    EXPECT_NE(pictureUnder(page, picture), nullptr);
    // Entering sends these calls in order, with the screen-view name built from course 1 and grade
    // 3; the popup ad is checked only after the slide and one more frame.
    EXPECT_EQ(bridge.calls,
              std::vector<std::string>({"sendScreenView result_imp_l1_r3", "sendAdEvent result_imp [] []",
                                        "showIconAd", "countReviewPrompt"}));
    EXPECT_EQ(audio.callsStartingWith("playBackgroundMusic"),
              std::vector<std::string>({"playBackgroundMusic title.mp3 loop"}));
    waitForResultPage();
    runFrame();
    EXPECT_EQ(bridge.calls.back(), "showPopupAd");

    // Without promotion the offer-wall and cross-promotion buttons are hidden.
    EXPECT_FALSE(isShown(pictureUnder(page, "gfBtn.png")));
    EXPECT_FALSE(isShown(pictureUnder(page, "pfBtn.png")));
    bridge.calls.clear();
    // The share call joins the share text, the share page address and the grade picture's name
    // with " | ", and it plays no effect sound.
    pressPicture("btn_line.png");
    EXPECT_EQ(bridge.calls,
              std::vector<std::string>({"sendEvent result line line 1", "sendAdEvent result_line [] []",
                                        "shareLine " + std::string(ShareTexts::kResultText) + " | " +
                                            ShareTexts::sharePageAddress() + " | " + picture}));
    EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
}

// The grade picture's name only traces the run: a window keeps it off the
// terminal unless asked to be verbose.
TEST_F(ResultTest, TheGradePicturesNameIsADebugLine) {
    // Standard output and verbose routing print the trace line; quiet routing keeps it off.
    // StdoutCapture holds what enterResult prints until finish().
    const struct {
        host::LogRouting routing;
        bool printed;
    } cases[] = {{host::LogRouting::StandardOutput, true},
                 {host::LogRouting::Quiet, false},
                 {host::LogRouting::Verbose, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.routing));
        host::setLogRouting(c.routing);
        testing_support::StdoutCapture capture;

        enterResult(1, 3);

        const std::string line = "tessera: Result :: " + result()->gradePictureName() + "\n";
        EXPECT_EQ(capture.finish().find(line) != std::string::npos, c.printed);
    }
    // Puts back standard-output routing so that the tests after this one print as usual.
    host::setLogRouting(host::LogRouting::StandardOutput);
}

// Grade 0 on course 0 uses the single picture result_bg_0_0.png.
TEST_F(ResultTest, GradeZeroShowsItsOnePictureAndPromotionShowsEveryButtonInOneRow) {
    game.promoEnabled = true;
    enterResult(0, 0);
    EXPECT_EQ(result()->gradePictureName(), "result_bg_0_0.png");
    tessera::Node* page = result()->getChildByTag(ResultScene::kTagResultPage);
    // With promotion on, all six buttons show, and their centre x values must rise strictly in the
    // listed order, forming one left-to-right row.
    std::vector<float> row;
    for (const char* button :
         {"btn_tw.png", "btn_fb.png", "btn_line.png", "gfBtn.png", "pfBtn.png", "retryBtn.png"}) {
        tessera::Sprite* sprite = pictureUnder(page, button);
        ASSERT_NE(sprite, nullptr) << button;
        EXPECT_TRUE(isShown(sprite)) << button;
        row.push_back(testing_support::centreOf(sprite).x);
    }
    for (size_t index = 1; index < row.size(); ++index) {
        EXPECT_LT(row[index - 1], row[index]);
    }
}

TEST_F(ResultTest, RetryTappedTwiceBuildsOneLevelPageAndBackBringsTheResultPageAgain) {
    enterResult(0, 4);
    waitForResultPage();
    bridge.calls.clear();

    pressPicture("retryBtn.png");
    runFrames(5);
    // The second press comes five frames into the slide; the bridge calls show that only one level
    // page was built, with one hideIconAd and one level impression.
    pressPicture("retryBtn.png");

    EXPECT_EQ(bridge.calls, std::vector<std::string>(
                                {"hideIconAd", "sendScreenView level_imp", "sendAdEvent level_imp [] []"}));
    ASSERT_TRUE(runUntil([&] { return !result()->isBusy(); }, kSlideFrames + 5));
    // Once the screen is no longer busy, the level page rests at (568, 370), and the result page
    // has moved exactly 1136 to the left of its centre.
    EXPECT_TRUE(result()
                    ->getChildByTag(ResultScene::kTagLevelPage)
                    ->getPosition()
                    .equals(tessera::Vec2(568.0f, 370.0f)));
    EXPECT_EQ(result()->getChildByTag(ResultScene::kTagResultPage)->getPosition().x,
              kResultCentre.x - 1136.0f);

    bridge.calls.clear();
    pressPicture("level_btn_back.png");
    // Back sends only showIconAd. After the slide and one more frame, the level page is removed
    // and the result page is centred again.
    EXPECT_EQ(bridge.calls, std::vector<std::string>({"showIconAd"}));
    ASSERT_TRUE(runUntil([&] { return !result()->isBusy(); }, kSlideFrames + 5));
    runFrame();
    EXPECT_EQ(result()->getChildByTag(ResultScene::kTagLevelPage), nullptr);
    EXPECT_TRUE(result()->getChildByTag(ResultScene::kTagResultPage)->getPosition().equals(kResultCentre));
}

TEST_F(ResultTest, ACourseButtonResetsThePlayStateAndShowsTheCoursesFirstCardThreeAndAHalfSecondsLater) {
    // Course 1 is unlocked so that its level button shows the "on" picture. Score and knocks are
    // set after entering, to show that the press clears them.
    AppDelegate::unlockLevel(1);
    enterResult(0, 4);
    game.score = 70;
    game.knockCount = 7;
    waitForResultPage();
    pressPicture("retryBtn.png");
    ASSERT_TRUE(runUntil([&] { return !result()->isBusy(); }, kSlideFrames + 5));
    bridge.calls.clear();

    pressPicture("level_btn_level_1_on.png");
    // The frame of the press, from which the wait for the card screen is measured.
    const int64_t started = frame();

    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_TRUE(result()->isFadingMusic());
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 300));
    // The card screen arrives 211 frames after the press, give or take two, and its logged stage
    // is soccer; the play impression is not yet sent.
    EXPECT_NEAR(frame() - started, 211, 2);
    EXPECT_EQ(loggedEvents("card").back().number("stage"), kStageSoccer);
    EXPECT_TRUE(bridge.callsStartingWith("sendScreenView play_imp").empty());
}

TEST_F(ResultTest, HomeResetsThePlayStateFadesTheMusicAndReachesTheTitleEvenWithTheDialogOpen) {
    enterResult(0, 6);
    ASSERT_NE(dialog(), nullptr);
    game.score = 125;
    game.knockCount = 5;
    runFrames(10);
    audio.calls.clear();

    // Down and up land on separate frames. Play state resets and the home button hides at once,
    // even with the dialog left open.
    touchDown(homeButtonPoint());
    runFrame();
    touchUp(homeButtonPoint());
    runFrame();

    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_FALSE(isShown(pictureUnder(result(), "homeBtn.png")));
    EXPECT_NE(dialog(), nullptr);
    // After 200 frames the result scene is still running with the music volume at zero and never
    // stopped. The title then arrives within 30 frames, and exactly one home event is logged.
    runFrames(200);
    EXPECT_NE(result(), nullptr);
    EXPECT_EQ(audio.musicVolume, 0.0f);
    EXPECT_TRUE(audio.callsStartingWith("stopBackgroundMusic").empty());
    ASSERT_TRUE(runUntil([&] { return title() != nullptr; }, 30));
    EXPECT_EQ(loggedEvents("home").size(), 1u);
}

}  // namespace
