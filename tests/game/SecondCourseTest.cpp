#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "support/game/ScreenPoints.h"
#include "support/game/StageFixture.h"

namespace {

class SecondCourseTest : public testing_support::StageFixture {};

// Course 1, open once course 0 has been passed, played from its first card
// to its result; its grade of 5 opens course 2.
TEST_F(SecondCourseTest, TheCoursePlaysFromItsFirstCardToItsResultAndAGradeOfFiveOpensTheLastCourse) {
    const std::vector<StagePlay> plays = {
        {"SoccerScene", 5, "S"}, {"AppReviewScene", 20, "A"}, {"KindaichiScene", 45, "B"},
        {"SilverScene", 5, "S"}, {"TrainScene", 100, "D"},
    };
    AppDelegate::unlockLevel(1);
    startCourse(1);
    playStages(plays);
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));

    EXPECT_EQ(cardStages(), std::vector<int64_t>({1228, 1230, 1232, 1241, 1239}));
    EXPECT_EQ(acts().size(), 5u);
    EXPECT_EQ(game.score, 85);
    EXPECT_EQ(game.knockCount, 5);
    EXPECT_EQ(game.grade, 5);
    for (kStage cleared : {kStageSoccer, kStageReview, kStageKindaichi, kStageWakamono}) {
        EXPECT_TRUE(AppDelegate::isStageCleared(cleared)) << cleared;
    }
    EXPECT_FALSE(AppDelegate::isStageCleared(kStageJikochu));
    EXPECT_TRUE(AppDelegate::isLevelUnlocked(2));
    EXPECT_NE(testing_support::pictureUnder(runningStage(), "dlg_get_level_2.png"), nullptr);
    // The train's own music came after the card's.
    EXPECT_EQ(audio.callsStartingWith("playBackgroundMusic train.mp3"),
              std::vector<std::string>({"playBackgroundMusic train.mp3 loop"}));
}

}  // namespace
