#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "support/game/ScreenPoints.h"
#include "support/game/StageFixture.h"

namespace {

using testing_support::LoggedEvent;

class SecondCourseTest : public testing_support::StageFixture {
protected:
    // The next card, tapped to run three times faster, then its stage.
    void waitForNextStage() {
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        touch(tessera::Vec2(568.0f, 320.0f));
        ASSERT_TRUE(
            runUntil([&] { return runningStage() != nullptr && runningLayer() != "WhiteTransScene"; }, 200));
    }
};

struct StagePlay {
    const char* layer;
    // The counter's reading when the culprit is touched.
    int frames;
    const char* rank;
};

// Course 1, open once course 0 has been passed, played from its first card
// to its result; its grade of 5 opens course 2.
TEST_F(SecondCourseTest, TheCoursePlaysFromItsFirstCardToItsResultAndAGradeOfFiveOpensTheLastCourse) {
    const StagePlay plays[] = {
        {"SoccerScene", 5, "S"}, {"AppReviewScene", 20, "A"}, {"KindaichiScene", 45, "B"},
        {"SilverScene", 5, "S"}, {"TrainScene", 100, "D"},
    };
    AppDelegate::unlockLevel(1);
    startCourse(1);
    for (const StagePlay& play : plays) {
        SCOPED_TRACE(play.layer);
        waitForNextStage();
        ASSERT_EQ(runningLayer(), play.layer);
        ASSERT_TRUE(runUntilCounterReads(play.frames));
        touch(culprit());
        ASSERT_FALSE(ranks().empty());
        EXPECT_EQ(ranks().back().text("rank"), play.rank);
    }
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));

    std::vector<int64_t> cards;
    for (const LoggedEvent& card : loggedEvents("card")) {
        cards.push_back(card.number("stage"));
    }
    EXPECT_EQ(cards, std::vector<int64_t>({1228, 1230, 1232, 1241, 1239}));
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
