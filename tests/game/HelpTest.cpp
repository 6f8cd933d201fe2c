/*
 * Drives the title screen's help pages by pressing pictures by file name and waiting for page
 * slides, then checks which pictures each help page holds and where the pages sit. hasPicture and
 * waitForHelp wrap the fixture's helpPage lookups, and kPageCentre is where a page in view rests.
 * The tests cover the help a first launch forces before the level page, the help opened from the
 * menu, and presses made while a slide is still running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/ResultScene.h"
#include "game/TitleScene.h"
#include "support/game/SceneQueries.h"
#include "support/game/ScreenFixture.h"
#include "support/game/ScreenPoints.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/UserDefault.h"

namespace {

using testing_support::pictureUnder;

// Pages out of view sit 1136 away from this point: to the right for later help pages, and 1136
// lower in y for the menu while the help shows.
const tessera::Vec2 kPageCentre(568.0f, 370.0f);

class HelpTest : public testing_support::ScreenFixture {
protected:
    // pictureUnder answers null when no picture of that file lies under the given page.
    bool hasPicture(int page, const char* fileName) const {
        return pictureUnder(helpPage(page), fileName) != nullptr;
    }

    // An ASSERT inside a void helper returns only from the helper, so the calling test keeps
    // running after a failure here.
    void waitForHelp() {
        ASSERT_TRUE(runUntil([&] { return helpPage(0) != nullptr; }, 100));
        waitForPageSlide();
        ASSERT_TRUE(helpPage(0)->getPosition().equals(kPageCentre));
    }
};

TEST_F(HelpTest, AFirstLaunchShowsTheHelpThenTheTitleStartsCourseZeroAndPlaysItToTheResult) {
    launchGame(true);
    openMenu();
    // The start button does nothing until the help has been left.
    pressPicture("btn_start.png");
    waitForHelp();
    // On a first launch the start press opened the help instead of the level page.
    EXPECT_EQ(title()->getChildByTag(TitleScene::kTagLevelPage), nullptr);
    // The stored first-launch flag is cleared as soon as the help opens, while the title keeps its
    // own copy until the help is left.
    EXPECT_FALSE(AppDelegate::isFirstLaunch());
    EXPECT_TRUE(title()->isFirstLaunch());
    for (int page = 0; page < TitleScene::kHelpPages; ++page) {
        // On a first launch only the last page offers the way back.
        EXPECT_EQ(hasPicture(page, "help_btn_back.png"), page == TitleScene::kHelpPages - 1) << page;
    }
    EXPECT_EQ(title()->getChildByTag(TitleScene::kTagMenuPage)->getPosition().y, kPageCentre.y - 1136.0f);

    // Each slide must finish before the next press; a press during a slide is ignored.
    for (int page = 0; page + 1 < TitleScene::kHelpPages; ++page) {
        pressOnPage(page, "collection_btn_right.png");
        waitForPageSlide();
        EXPECT_TRUE(helpPage(page + 1)->getPosition().equals(kPageCentre)) << page + 1;
    }
    pressOnPage(TitleScene::kHelpPages - 1, "help_btn_back.png");
    waitForPageSlide();
    EXPECT_FALSE(title()->isFirstLaunch());
    EXPECT_TRUE(title()->getChildByTag(TitleScene::kTagMenuPage)->getPosition().equals(kPageCentre));
    // Leaving the help removes its pages.
    EXPECT_EQ(helpPage(0), nullptr);

    openLevelPage();
    pressPicture("level_btn_level_0_on.png");
    playCourseAtRankS();
    ASSERT_TRUE(runUntil([&] { return result() != nullptr; }, 400));

    // A rank-S run gives grade 6, and the result background is one of three pictures for that
    // grade.
    EXPECT_EQ(game.grade, 6);
    const std::string picture = result()->gradePictureName();
    EXPECT_TRUE(picture == "result_bg_6_0.png" || picture == "result_bg_6_1.png" ||
                picture == "result_bg_6_2.png")
        << picture;
    EXPECT_NE(pictureUnder(result()->getChildByTag(ResultScene::kTagResultPage), picture), nullptr);
    EXPECT_NE(pictureUnder(result(), "dlg_get_level_1.png"), nullptr);
    EXPECT_EQ(bridge.callsStartingWith("sendScreenView result_imp"),
              std::vector<std::string>({"sendScreenView result_imp_l0_r6"}));
}

TEST_F(HelpTest, TheHelpFromTheMenuHasItsBackButtonOnEveryPageAndDoesNotWrap) {
    launchGame();
    openMenu();
    // Cleared so that only the calls made by the help press are compared.
    bridge.calls.clear();
    pressPicture("btn_help.png");
    // The title is busy from the press until the slide ends.
    EXPECT_TRUE(title()->isBusy());
    EXPECT_EQ(bridge.calls,
              std::vector<std::string>({"sendScreenView help_imp", "sendAdEvent help_imp [] []"}));
    waitForHelp();

    for (int page = 0; page < TitleScene::kHelpPages; ++page) {
        EXPECT_TRUE(hasPicture(page, "help_btn_back.png")) << page;
        EXPECT_TRUE(hasPicture(page, ("help_" + std::to_string(page) + ".png").c_str())) << page;
        // The pages do not wrap: the first page has no left arrow and the last has no right arrow.
        EXPECT_EQ(hasPicture(page, "collection_btn_left.png"), page > 0) << page;
        EXPECT_EQ(hasPicture(page, "collection_btn_right.png"), page < TitleScene::kHelpPages - 1) << page;
    }

    // Back from a middle page leaves the help too, not only from the last page.
    pressOnPage(1, "help_btn_back.png");
    waitForPageSlide();
    EXPECT_EQ(helpPage(0), nullptr);
    EXPECT_TRUE(title()->getChildByTag(TitleScene::kTagMenuPage)->getPosition().equals(kPageCentre));
}

TEST_F(HelpTest, ATapDuringAPageSlideDoesNothingButTheHelpButtonStillClearsTheFirstLaunch) {
    launchGame();
    openMenu();
    pressPicture("btn_help.png");
    waitForHelp();

    pressOnPage(0, "collection_btn_right.png");
    runFrames(10);
    // This press lands 10 frames into the first slide and is ignored, so page 1, not page 2, ends
    // up in view.
    pressOnPage(1, "collection_btn_right.png");
    waitForPageSlide();
    EXPECT_TRUE(helpPage(1)->getPosition().equals(kPageCentre));
    // The pages out of view stay where they were.
    EXPECT_EQ(helpPage(2)->getPosition().x, kPageCentre.x + 2 * 1136.0f);

    pressOnPage(1, "collection_btn_left.png");
    runFrames(10);
    // The stored flag is set again before showHelp is called in mid-slide, and that call must
    // clear it.
    tessera::UserDefault::getInstance()->setBoolForKey("init", true);
    title()->showHelp();
    EXPECT_FALSE(AppDelegate::isFirstLaunch());
    waitForPageSlide();
    EXPECT_TRUE(helpPage(0)->getPosition().equals(kPageCentre));
    // Showing the help again brings back page 0 with page 1 in its starting place.
    EXPECT_EQ(helpPage(1)->getPosition().x, kPageCentre.x + 1136.0f);
}

}  // namespace
