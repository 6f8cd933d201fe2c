#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "support/game/StageFixture.h"
#include "support/game/TestStage.h"

namespace {

using testing_support::LoggedEvent;
using testing_support::TestStage;

// The game on a display that holds fewer than 60 frames a second, as a busy
// desktop without a GPU does: the reaction counter counts sixtieths of a
// second of game time, so a rank means the same reaction time as at 60.
class SlowDisplayTest : public testing_support::StageFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        framesPerSecond = GetParam();
        StageFixture::SetUp();
    }

    // Sixtieths of a second from one frame to the next.
    int step() const { return 60 / GetParam(); }
};

struct EdgeCase {
    // The counter's last value in one window or its first in the next: the
    // counter reads step - 1 at the act's first frame, then a step more a frame.
    int frames;
    const char* rank;
};

TEST_P(SlowDisplayTest, TheRankWindowsKeepTheirEdgesInSixtiethsOfASecond) {
    useCourses(testCourses());
    // The reachable counts either side of 18, 42, 60 and 96.
    const std::vector<EdgeCase> cases =
        GetParam() == 20 ? std::vector<EdgeCase>{{17, "S"}, {20, "A"}, {41, "A"}, {44, "B"},
                                                 {59, "B"}, {62, "C"}, {95, "C"}, {98, "D"}}
                         : std::vector<EdgeCase>{{17, "S"}, {19, "A"}, {41, "A"}, {43, "B"},
                                                 {59, "B"}, {61, "C"}, {95, "C"}, {97, "D"}};
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.frames);
        TestStage* stage = enterStage<TestStage>(kStageBus);
        ASSERT_NE(stage, nullptr);
        ASSERT_TRUE(runUntil([&] { return stage->getFrameCounter() >= 0; }, 100));
        EXPECT_EQ(stage->getFrameCounter(), step() - 1);
        ASSERT_TRUE(runUntilCounterReads(edge.frames));

        touch(stage->culpritPoint());

        const LoggedEvent rank = ranks().back();
        EXPECT_EQ(rank.number("frames"), edge.frames);
        EXPECT_EQ(rank.text("rank"), edge.rank);
    }
}

struct EndingCount {
    kStage stage;
    // What the counter reads at 60 frames a second when the stage ends by
    // itself: its car gone, its limit passed.
    int atSixty;
};

// The stages that grade the counter where they end by themselves used to
// count a slow display's few frames: rank C or B for nobody's touch.
TEST_P(SlowDisplayTest, StagesLeftAloneEndWithRankDAndTheCountOfTheirTime) {
    for (const EndingCount ending :
         {EndingCount{kStageJikochu, 148}, EndingCount{kStageRPG, 267}, EndingCount{kStageGarbage, 118}}) {
        SCOPED_TRACE(ending.stage);
        const size_t rankedBefore = ranks().size();
        ASSERT_NE(enterStage(ending.stage), nullptr);
        ASSERT_TRUE(runUntil([&] { return ranks().size() > rankedBefore; }, 1000));

        const LoggedEvent rank = ranks().back();
        EXPECT_EQ(rank.text("rank"), "D");
        // Each timer that leads to the act, and the counter itself, starts a
        // frame after it is scheduled: a longer frame at a slower rate.
        EXPECT_NEAR(rank.number("frames"), ending.atSixty, 3 * step());
        EXPECT_FALSE(AppDelegate::isStageCleared(ending.stage));
    }
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, SlowDisplayTest, ::testing::Values(20, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

// The three courses at 20 frames a second, as a busy desktop without a GPU held.
class SlowDisplayCoursesTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        framesPerSecond = 20;
        StageFixture::SetUp();
    }
};

TEST_F(SlowDisplayCoursesTest, ACourseLeftAloneRanksDEverywhereAndUnlocksNothing) {
    for (Level level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const size_t gradedBefore = loggedEvents("grade").size();
        startCourse(level);
        ASSERT_TRUE(
            runUntil([&] { return loggedEvents("grade").size() > gradedBefore; }, 150 * framesPerSecond));
    }
    std::vector<std::string> rankLetters;
    for (const LoggedEvent& rank : ranks()) {
        rankLetters.push_back(rank.text("rank"));
    }
    EXPECT_EQ(rankLetters, std::vector<std::string>(15, "D"));
    EXPECT_TRUE(loggedEvents("unlock").empty());
    EXPECT_FALSE(AppDelegate::isLevelUnlocked(1));
}

}  // namespace
