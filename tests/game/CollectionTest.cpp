/*
 * Tests the title screen's collection pages: opening them from the menu, which stages show their
 * thumbnails, the detail dialog, paging and its wrap-round, taps ignored during a slide, and the
 * wait on first launch. The fixture finds each course's page by its tag and counts a page as in
 * view only when it sits exactly at kPageCentre. The tests chain presses with runs of frames, then
 * read the title's children, the logged events, and the audio and bridge call records, which are
 * cleared before the step under test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/CourseTable.h"
#include "game/TitleScene.h"
#include "host/storage/SettingsStore.h"
#include "support/game/LoggedEvent.h"
#include "support/game/ScreenFixture.h"
#include "support/game/ScreenPoints.h"
#include "support/game/TestStage.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/UserDefault.h"

namespace {

using testing_support::centreOf;
using testing_support::isShown;
using testing_support::LoggedEvent;
using testing_support::pictureUnder;
using testing_support::TestStage;

// Where the page in view sits; after opening, course n's page lies 1136 points to the right per
// course, e.g. course 2 at (2840, 370).
const tessera::Vec2 kPageCentre(568.0f, 370.0f);
// A reaction that makes playStages tap the culprit as soon as the stage runs, without waiting on
// its frame counter.
constexpr int kBeforeTheAct = -1;

class CollectionTest : public testing_support::ScreenFixture {
protected:
    // Null while the collection is closed, since the pages exist only while it is open.
    tessera::Node* page(int course) const {
        return title()->getChildByTag(TitleScene::kTagFirstCollectionPage + course);
    }

    // The course whose page is in view, or -1.
    int courseInView() const {
        for (int course = 0; course < TitleScene::kCollectionPages; ++course) {
            // An exact match, so while a slide is under way no page is at the centre and the
            // result is -1.
            if (page(course) != nullptr && page(course)->getPosition().equals(kPageCentre)) {
                return course;
            }
        }
        return -1;
    }

    // The thumbnail of the stage, on its course's page.
    tessera::Node* thumbnail(int course, kStage stage) const {
        // Thumbnails sit one level down, inside the page's menus, tagged with their stage; the
        // page must exist, as it is dereferenced unchecked.
        for (tessera::Node* menu : page(course)->getChildren()) {
            if (tessera::Node* item = menu->getChildByTag(stage)) {
                return item;
            }
        }
        return nullptr;
    }

    // The collection button, its delay and the pages' slide up into view.
    void openCollection() {
        pressPicture("btn_collection.png");
        // ASSERT in a void helper returns only from the helper, so a failure here leaves the
        // calling test running with a failure recorded.
        ASSERT_TRUE(runUntil([&] { return page(0) != nullptr; }, 30));
        // The pages are built off screen and slide into place, so course 0 is in view only once
        // the slide ends.
        waitForPageSlide();
        ASSERT_EQ(courseInView(), 0);
    }

    void pressOn(int course, const char* fileName) {
        tessera::Sprite* button = pictureUnder(page(course), fileName);
        ASSERT_NE(button, nullptr) << fileName << " on the page of course " << course;
        press(centreOf(button));
    }

    // Needs a page in view, so it must not be called mid-slide.
    void pressOnPageInView(const char* fileName) { pressOn(courseInView(), fileName); }

    // Plays the running course's stages, the culprit of each touched that
    // many frames into its act, or before it.
    void playStages(const std::vector<int>& reactions) {
        for (int reaction : reactions) {
            // Each stage comes after its card, so the card is waited for first; every wait gives
            // up after its frame limit.
            ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
            ASSERT_TRUE(runUntil([&] { return TestStage::running() != nullptr; }, 400));
            TestStage* stage = TestStage::running();
            if (reaction != kBeforeTheAct) {
                ASSERT_TRUE(runUntil([&] { return stage->getFrameCounter() == reaction; }, 200));
            }
            tap(stage->culpritPoint());
        }
    }
};

// Reactions of 10, 20, 50, 70 and 100 frames rank the first course S, A, B, C and D, and the
// second course's first stage, tapped before its act, ranks E; only the S, A and B stages are
// meant to show pictures.
TEST_F(CollectionTest, StagesClearedWithSAOrBShowTheirThumbnailsAfterARestartAndTheOthersStayBlank) {
    launchGame();
    startCourse(0);
    playStages({10, 20, 50, 70, 100});
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));
    startCourse(1);
    playStages({kBeforeTheAct});
    runFrame();
    std::vector<std::string> ranks;
    for (const LoggedEvent& rank : loggedEvents("rank")) {
        ranks.push_back(rank.text("rank"));
    }
    ASSERT_EQ(ranks, std::vector<std::string>({"S", "A", "B", "C", "D", "E"}));

    // The game as a new process finds it, its settings read from their file.
    tessera::UserDefault::destroyInstance();
    host::SettingsStore::resetStandard();
    director->replaceScene(TitleScene::createScene());
    runFrame();
    openMenu();
    openCollection();

    const std::set<kStage> cleared = {kStageBus, kStageTheatre, kStageGate};
    for (int course = 0; course < TitleScene::kCollectionPages; ++course) {
        EXPECT_TRUE(page(course)->getPosition().equals(kPageCentre + tessera::Vec2(1136.0f * course, 0.0f)))
            << course;
        for (kStage stage : CourseTable::game().courses[course]) {
            const std::string picture =
                cleared.count(stage) != 0 ? "thum_" + std::to_string(stage) + ".png" : "thum_non.png";
            tessera::Node* item = thumbnail(course, stage);
            ASSERT_NE(item, nullptr) << stage;
            EXPECT_NE(pictureUnder(item, picture), nullptr) << stage << " shows " << picture;
        }
    }

    // The stage whose best rank is C opens nothing.
    const size_t children = title()->getChildrenCount();
    audio.calls.clear();
    press(centreOf(thumbnail(0, kStageHero)));
    runFrames(10);
    EXPECT_EQ(title()->getChildrenCount(), children);
    EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
}

// Opening sends the screen view and the ad event and plays one click, and the menu page slides up
// by 1136 points; back restores the menu and removes every page.
TEST_F(CollectionTest, TheCollectionOpensFromTheMenuReportsItselfAndGoesBackToTheMenu) {
    launchGame();
    openMenu();
    bridge.calls.clear();
    audio.calls.clear();
    openCollection();
    EXPECT_EQ(bridge.calls, std::vector<std::string>(
                                {"sendScreenView collection_imp", "sendAdEvent collection_imp [] []"}));
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));
    EXPECT_EQ(title()->getChildByTag(TitleScene::kTagMenuPage)->getPosition().y, kPageCentre.y + 1136.0f);

    pressOnPageInView("collection_btn_back.png");
    waitForPageSlide();
    EXPECT_TRUE(title()->getChildByTag(TitleScene::kTagMenuPage)->getPosition().equals(kPageCentre));
    for (int course = 0; course < TitleScene::kCollectionPages; ++course) {
        EXPECT_EQ(page(course), nullptr) << course;
    }
    EXPECT_EQ(title()->getState(), TitleScene::kStateMenu);

    // Each opening builds the pages anew, with the stages cleared meanwhile.
    AppDelegate::setStageCleared(kStageSoccer);
    openCollection();
    EXPECT_NE(pictureUnder(thumbnail(1, kStageSoccer), "thum_1228.png"), nullptr);
}

TEST_F(CollectionTest, TheDetailOfAThumbnailShowsItsPictureAndKeepsThePageBelowFromTaps) {
    AppDelegate::setStageCleared(kStageTheatre);
    launchGame();
    openMenu();
    openCollection();
    const size_t children = title()->getChildrenCount();
    audio.calls.clear();

    // The detail dialog is the one child added to the title; after 70 frames its picture is fully
    // opaque at (568, 365).
    press(centreOf(thumbnail(0, kStageTheatre)));
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));
    ASSERT_EQ(title()->getChildrenCount(), children + 1);
    tessera::Sprite* picture = pictureUnder(title(), "thum_detail_1229.png");
    ASSERT_NE(picture, nullptr);
    runFrames(70);
    EXPECT_TRUE(isShown(picture));
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_TRUE(picture->getPosition().equals(tessera::Vec2(568.0f, 365.0f)));

    // The page's buttons lie under the dialog, every corner of them.
    for (const char* file :
         {"collection_btn_back.png", "collection_btn_left.png", "collection_btn_right.png"}) {
        tessera::Sprite* button = pictureUnder(page(0), file);
        // Each corner is inset 4 points from the button's edge, e.g. a 100 by 60 button gives
        // reach (46, 26), so every press lands on the button but under the dialog.
        const tessera::Vec2 reach(button->getContentSize().width / 2 - 4.0f,
                                  button->getContentSize().height / 2 - 4.0f);
        for (const tessera::Vec2& corner :
             {reach, tessera::Vec2(-reach.x, -reach.y), tessera::Vec2(reach.x, -reach.y),
              tessera::Vec2(-reach.x, reach.y)}) {
            press(centreOf(button) + corner);
            EXPECT_FALSE(title()->isBusy()) << file;
        }
    }
    // A second press on the thumbnail under the dialog must not open another one.
    press(centreOf(thumbnail(0, kStageTheatre)));
    EXPECT_EQ(title()->getChildrenCount(), children + 1);

    audio.calls.clear();
    pressPicture("collection_btn_close.png");
    EXPECT_EQ(title()->getChildrenCount(), children);
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));
    // Closing the dialog leaves the collection on the page it was showing.
    EXPECT_EQ(courseInView(), 0);
}

TEST_F(CollectionTest, PagingWrapsRoundBothWaysOneSecondASlide) {
    launchGame();
    openMenu();
    openCollection();

    struct Turn {
        const char* button;
        int course;
    };
    // Right goes 0, 1, 2 and back to 0; left goes 0, 2, 1 and back to 0, each slide taking 60
    // frames give or take 2.
    for (const Turn& turn : {Turn{"collection_btn_right.png", 1}, Turn{"collection_btn_right.png", 2},
                             Turn{"collection_btn_right.png", 0}, Turn{"collection_btn_left.png", 2},
                             Turn{"collection_btn_left.png", 1}, Turn{"collection_btn_left.png", 0}}) {
        pressOnPageInView(turn.button);
        const int64_t started = frame();
        waitForPageSlide();
        EXPECT_NEAR(frame() - started, 60, 2) << turn.button << " to " << turn.course;
        EXPECT_EQ(courseInView(), turn.course) << turn.button;
    }
}

TEST_F(CollectionTest, ASecondTapDuringASlideDoesNothing) {
    launchGame();
    openMenu();
    pressPicture("btn_collection.png");
    ASSERT_TRUE(runUntil([&] { return page(0) != nullptr; }, 30));
    // Thirty frames into the opening slide, a press on the right button must be ignored, so course
    // 0 ends up in view.
    runFrames(30);
    pressOn(0, "collection_btn_right.png");
    waitForPageSlide();
    EXPECT_EQ(courseInView(), 0);

    pressOnPageInView("collection_btn_right.png");
    runFrames(10);
    // Ten frames into the slide to course 1, both right and back are ignored, so the slide ends on
    // course 1 with the collection still open.
    pressOn(1, "collection_btn_right.png");
    pressOn(1, "collection_btn_back.png");
    waitForPageSlide();
    EXPECT_EQ(courseInView(), 1);
    pressOnPageInView("collection_btn_right.png");
    waitForPageSlide();
    EXPECT_EQ(courseInView(), 2);

    pressOnPageInView("collection_btn_back.png");
    runFrames(10);
    // Left pressed during the closing slide is ignored: the pages are gone and the menu is back in
    // the centre.
    pressOn(2, "collection_btn_left.png");
    waitForPageSlide();
    EXPECT_EQ(page(0), nullptr);
    EXPECT_TRUE(title()->getChildByTag(TitleScene::kTagMenuPage)->getPosition().equals(kPageCentre));
}

TEST_F(CollectionTest, OnTheFirstLaunchTheCollectionWaitsUntilTheHelpHasBeenLeft) {
    // Even 40 frames after the press, no page has been built.
    launchGame(true);
    openMenu();
    pressPicture("btn_collection.png");
    runFrames(40);
    EXPECT_EQ(page(0), nullptr);
}

}  // namespace
