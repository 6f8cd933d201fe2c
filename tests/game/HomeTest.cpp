/*
 * Checks that the home button returns to the title from any moment of a course and that nothing
 * started before the press changes the game afterwards. HomeTest launches the game in SetUp. Its
 * helpers drive course 0: reachSecondStage taps through the white transition cards and the first
 * stage, endStageAndWait touches the culprit, and pressHome holds and lifts the home button.
 * HomeFromAnywhereTest is parameterised by Moment, and reach brings the game to the frame before
 * the lift for each moment. The test then compares the game's counters and the event log taken
 * from the lift onward.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "support/game/GameFixture.h"
#include "support/game/TestStage.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using testing_support::LoggedEvent;
using testing_support::TestStage;

class HomeTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        runFrame();
    }

    // Into the second stage of course 0, with some points and knocks from the
    // first.
    TestStage* reachSecondStage() {
        startCourse(0);
        // Each pass waits for the white card, taps through it and waits for the stage; only the
        // first stage is played before the second starts.
        for (int stage = 0; stage < 2; ++stage) {
            EXPECT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
            tap(tessera::Vec2(568.0f, 320.0f));
            EXPECT_TRUE(runUntil([&] { return runningLayer() == TestStage::kLayerName; }, 400));
            if (stage == 0) {
                TestStage* first = TestStage::running();
                tap(first->bystanderPoint(0));
                // The culprit is tapped only once the first stage's counter reaches 4, after the
                // bystander tap.
                EXPECT_TRUE(runUntil([&] { return first->getFrameCounter() == 4; }, 200));
                tap(first->culpritPoint());
            }
        }
        return TestStage::running();
    }

    // The culprit of the running stage touched, then `frames` more frames.
    void endStageAndWait(int frames) {
        TestStage* stage = TestStage::running();
        // The touch is made when the stage's counter is 2, so frame counts in the moments start
        // from that touch.
        ASSERT_TRUE(runUntil([&] { return stage->getFrameCounter() == 2; }, 200));
        tap(stage->culpritPoint());
        runFrames(frames);
    }

    // A finger lifted from the home button before the next frame; answers
    // how many events were logged before the lift.
    size_t pressHome() {
        touchDown(homeButtonPoint());
        runFrame();
        // Taken after the frame with the finger down, so every event from the lift onward lies at
        // or after this index.
        const size_t loggedBefore = loggedEvents().size();
        touchUp(homeButtonPoint());
        return loggedBefore;
    }
};

TEST_F(HomeTest, ACardLeftForTheTitleAfterATapLeavesTheGameAtNormalSpeed) {
    startCourse(0);
    runFrames(30);
    tap(tessera::Vec2(568.0f, 320.0f));
    // A tap during the act has raised the scheduler's time scale to 3.
    ASSERT_EQ(director->getScheduler()->getTimeScale(), 3.0f);

    pressHome();
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "TitleScene"; }, 120));

    // Leaving for the title must put the time scale back to 1.
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 1.0f);
    // 200 more frames make sure nothing left running pulls the game away from the title.
    runFrames(200);
    EXPECT_EQ(runningLayer(), "TitleScene");
}

enum class Moment {
    DuringTheAct,
    JustBeforeTheTimeLimit,
    InTheCardsLastSecond,
    AsTheCardHandsOver,
    LateInTheEndSequence,
    AsTheEndSequenceHandsOver,
    LateInTheLastStagesEndSequence,
};

class HomeFromAnywhereTest : public HomeTest, public ::testing::WithParamInterface<Moment> {
protected:
    // Brings the game to the frame before the one at whose start the home
    // button is released.
    void reach(Moment moment) {
        switch (moment) {
            case Moment::DuringTheAct:
                reachCounter(30);
                break;
            case Moment::JustBeforeTheTimeLimit:
                // The limit ends the act at 599.
                reachCounter(590);
                break;
            case Moment::InTheCardsLastSecond:
                // 270 frames into the next white card: 30 frames before it hands over at 300.
                reachNextCard(270);
                break;
            case Moment::AsTheCardHandsOver:
                // The card hands over 300 frames after it starts.
                reachNextCard(298);
                break;
            case Moment::LateInTheEndSequence:
                reachSecondStage();
                endStageAndWait(240);
                break;
            case Moment::AsTheEndSequenceHandsOver:
                // The end sequence hands over 270 frames after the touch.
                reachSecondStage();
                // 268 plus pressHome's frame puts the lift on the 270th frame after the touch,
                // where the end sequence hands over.
                endStageAndWait(268);
                break;
            case Moment::LateInTheLastStagesEndSequence:
                reachSecondStage();
                // Setting the index to kStagesPerCourse makes the stage that ends count as the
                // course's last.
                game.stageIndex = kStagesPerCourse;
                endStageAndWait(250);
                break;
        }
    }

    void reachCounter(int frames) {
        TestStage* stage = reachSecondStage();
        // The act runs to at most 599 frames, so 700 frames are enough for any counter asked for
        // here.
        ASSERT_TRUE(runUntil([&] { return stage->getFrameCounter() == frames; }, 700));
    }

    void reachNextCard(int frames) {
        reachSecondStage();
        // Ends the stage at once, then waits for the white card that follows it.
        endStageAndWait(0);
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        runFrames(frames);
    }
};

TEST_P(HomeFromAnywhereTest, TheHomeButtonAlwaysReachesTheTitleAndNothingLeftBehindChangesTheGameAfterwards) {
    reach(GetParam());
    const size_t loggedBefore = pressHome();

    // 70 frames are enough for the fade to reach the title and for the counters to be reset.
    runFrames(70);
    EXPECT_EQ(runningLayer(), "TitleScene");
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_EQ(game.knockCount, 0);

    // 400 more frames give any timers or actions started before the press time to fire; the
    // counters must still read zero.
    runFrames(400);
    EXPECT_EQ(runningLayer(), "TitleScene");
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_EQ(game.grade, 0);
    std::vector<std::string> afterHome;
    const std::vector<LoggedEvent> logged = loggedEvents();
    // Any extra scene entry after the lift would mean something started before the press switched
    // screens.
    for (size_t index = loggedBefore; index < logged.size(); ++index) {
        // A screen's scene is named by its layer, a transition by itself.
        const std::string scene = logged[index].text("scene");
        afterHome.push_back(logged[index].name == "scene"
                                ? "scene " + (scene == "tessera::Scene" ? logged[index].text("layer") : scene)
                                : logged[index].name);
    }
    EXPECT_EQ(afterHome,
              std::vector<std::string>({"home", "scene tessera::TransitionFade", "scene TitleScene"}));
}

std::string momentName(const ::testing::TestParamInfo<Moment>& info) {
    // Indexed by the enum's value, so this list must keep the order in which Moment is declared.
    const char* names[] = {"DuringTheAct",
                           "JustBeforeTheTimeLimit",
                           "InTheCardsLastSecond",
                           "AsTheCardHandsOver",
                           "LateInTheEndSequence",
                           "AsTheEndSequenceHandsOver",
                           "LateInTheLastStagesEndSequence"};
    return names[static_cast<int>(info.param)];
}

// momentName gives each instance the name of its moment instead of a number.
INSTANTIATE_TEST_SUITE_P(Moments, HomeFromAnywhereTest,
                         ::testing::Values(Moment::DuringTheAct, Moment::JustBeforeTheTimeLimit,
                                           Moment::InTheCardsLastSecond, Moment::AsTheCardHandsOver,
                                           Moment::LateInTheEndSequence, Moment::AsTheEndSequenceHandsOver,
                                           Moment::LateInTheLastStagesEndSequence),
                         momentName);

}  // namespace
