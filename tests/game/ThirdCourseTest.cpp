#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "support/game/ScreenPoints.h"
#include "support/game/StageFixture.h"

namespace {

class ThirdCourseTest : public testing_support::StageFixture {};

// Course 2, open once course 1 has been passed, played from its first card
// to its result; its grade of 6 marks the last course passed.
TEST_F(ThirdCourseTest, TheCoursePlaysFromItsFirstCardToItsResultAndAGradeOfSixMarksTheLastCoursePassed) {
    const std::vector<StagePlay> plays = {
        // The tissue man refuses the first passer-by with the seed.
        {"TissueScene", 5, "S", 0.0f, 1},
        {"GarbageScene", 20, "A"},
        // The man pacing by the toilets passes in front of the woman's
        // middle, never in front of her head.
        {"ToiletScene", 5, "S", 100.0f},
        {"RPGScene", 10, "S"},
        {"GattaiScene", 45, "B"},
    };
    AppDelegate::unlockLevel(1);
    AppDelegate::unlockLevel(2);
    ASSERT_FALSE(AppDelegate::isAllComplete());
    startCourse(2);
    playStages(plays);
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));

    EXPECT_EQ(cardStages(), std::vector<int64_t>({1240, 1238, 1237, 1231, 1234}));
    EXPECT_EQ(acts().size(), 5u);
    EXPECT_EQ(game.score, 110);
    EXPECT_EQ(game.knockCount, 5);
    EXPECT_EQ(game.grade, 6);
    for (kStage cleared : {kStageTissue, kStageGarbage, kStageToilet, kStageRPG, kStageGattai}) {
        EXPECT_TRUE(AppDelegate::isStageCleared(cleared)) << cleared;
    }
    EXPECT_TRUE(AppDelegate::isAllComplete());
    EXPECT_EQ(loggedEvents("unlock").back().text("key"), "stage_complate");
    EXPECT_NE(testing_support::pictureUnder(runningStage(), "dlg_get_level_3.png"), nullptr);
    // The battle's own music, and the robot's from its card, before the
    // result's.
    EXPECT_EQ(audio.callsStartingWith("playBackgroundMusic"),
              std::vector<std::string>(
                  {"playBackgroundMusic town.mp3 once", "playBackgroundMusic town.mp3 once",
                   "playBackgroundMusic town.mp3 once", "playBackgroundMusic rpg.mp3 loop",
                   "playBackgroundMusic hero.mp3 loop", "playBackgroundMusic title.mp3 loop"}));
}

}  // namespace
