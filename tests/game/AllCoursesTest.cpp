#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AbstractScene.h"
#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/CourseTable.h"
#include "game/ResultScene.h"
#include "game/TitleScene.h"
#include "support/game/SceneQueries.h"
#include "support/game/ScreenFixture.h"
#include "support/game/ScreenPoints.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::LoggedEvent;

// The whole game as a new player meets it: the first launch, its help, and
// the three courses played in a row from the title and the result screens,
// each course opening the next.
class AllCoursesTest : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        game.useCourseTable(CourseTable::game());
    }

    AbstractScene* runningScreen() const {
        const tessera::Scene* scene = director->getRunningScene();
        return scene == nullptr || scene->getChildrenCount() == 0
                   ? nullptr
                   : dynamic_cast<AbstractScene*>(scene->getChildren().at(0));
    }

    // From the title page through the help, which the first launch opens
    // from the start button, to the course buttons.
    void readTheHelpAndOpenTheCourses() {
        openMenu();
        pressPicture("btn_start.png");
        ASSERT_TRUE(runUntil([&] { return helpPage(0) != nullptr; }, 100));
        waitForPageSlide();
        for (int page = 0; page + 1 < TitleScene::kHelpPages; ++page) {
            pressOnPage(page, "collection_btn_right.png");
            waitForPageSlide();
        }
        pressOnPage(TitleScene::kHelpPages - 1, "help_btn_back.png");
        waitForPageSlide();
        openLevelPage();
    }

    // Each card tapped to run three times faster, each culprit touched
    // early in its act: where something else stands in front of it and takes
    // the touch, again a frame later.
    void playCourse() {
        for (int index = 0; index < kStagesPerCourse; ++index) {
            ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
            tap(tessera::Vec2(568.0f, 320.0f));
            ASSERT_TRUE(runUntil([&] { return runningLayer() != "WhiteTransScene"; }, 200));
            AbstractScene* stage = runningScreen();
            ASSERT_NE(stage, nullptr);
            SCOPED_TRACE(stage->getStage());
            ASSERT_TRUE(runUntil([&] { return stage->getFrameCounter() >= 2; }, 3000));
            const size_t ranked = loggedEvents("rank").size();
            while (loggedEvents("rank").size() == ranked) {
                ASSERT_LE(stage->getFrameCounter(), 36);
                touchCulpritWhereShown(stage);
            }
        }
    }

    // A tap on the middle of the culprit's picture when it is on the screen
    // above the bar, else a frame.
    void touchCulpritWhereShown(AbstractScene* stage) {
        Chara* culprit = testing_support::culpritUnder(stage);
        const tessera::Vec2 point = culprit != nullptr
                                        ? culprit->convertToWorldSpace(culprit->getSprite()->getPosition())
                                        : tessera::Vec2(-1.0f, -1.0f);
        const tessera::Size window = director->getWinSize();
        if (point.x > 0.0f && point.x < window.width && point.y > kBarHeight && point.y < window.height) {
            tap(point);
        } else {
            runFrame();
        }
    }

    // The result's dialog of the course just opened closed, and the course
    // buttons shown again.
    void openTheNextCourseFromTheResult() {
        ASSERT_TRUE(runUntil([&] { return result() != nullptr; }, 400));
        ASSERT_TRUE(runUntil([&] { return !result()->isBusy(); }, kSlideFrames + 5));
        runFrames(70);
        pressPicture("dlg_btn_ok.png");
        pressPicture("retryBtn.png");
        ASSERT_TRUE(runUntil([&] { return !result()->isBusy(); }, kSlideFrames + 5));
    }

    static constexpr float kBarHeight = 100.0f;
};

TEST_F(AllCoursesTest, AFreshPlayerPlaysTheThreeCoursesInARowEachOpeningTheNext) {
    launchGame(true);
    readTheHelpAndOpenTheCourses();
    EXPECT_TRUE(pictureCentre("level_btn_level_1_off.png").x > 0.0f);

    pressPicture("level_btn_level_0_on.png");
    playCourse();
    openTheNextCourseFromTheResult();
    pressPicture("level_btn_level_1_on.png");
    playCourse();
    openTheNextCourseFromTheResult();
    pressPicture("level_btn_level_2_on.png");
    playCourse();
    ASSERT_TRUE(runUntil([&] { return result() != nullptr; }, 400));
    runFrames(70);

    std::vector<std::string> unlocked;
    for (const LoggedEvent& unlock : loggedEvents("unlock")) {
        if (unlock.text("key").rfind("has_stage_", 0) != 0) {
            unlocked.push_back(unlock.text("key"));
        }
    }
    EXPECT_EQ(unlocked, std::vector<std::string>({"has_1", "has_2", "stage_complate"}));
    const std::vector<LoggedEvent> grades = loggedEvents("grade");
    ASSERT_EQ(grades.size(), 3u);
    for (int course = 0; course < 3; ++course) {
        SCOPED_TRACE(course);
        EXPECT_EQ(grades[course].number("level"), course);
        EXPECT_GE(grades[course].number("grade"), 5);
    }
    EXPECT_EQ(loggedEvents("card").size(), 15u);
    EXPECT_EQ(loggedEvents("rank").size(), 15u);
    EXPECT_TRUE(AppDelegate::isAllComplete());
    EXPECT_NE(testing_support::pictureUnder(result(), "dlg_get_level_3.png"), nullptr);
}

}  // namespace
