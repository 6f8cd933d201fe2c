/*
 * Plays a test stage inside the running game through the stage fixture. It checks the reaction
 * counter, ranks and points, knocks, the end sequence and the music fade. SetUp swaps in the test
 * courses, and enterTestStage enters a TestStage, by default for the bus stage. Results are read
 * back from the logged rank, knock and unlock events and from recorded audio calls. Frame counts
 * are taken relative to the frame the stage was entered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/TestStage.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::LoggedEvent;
using testing_support::TestStage;

// A stage built on the scene base, played in the running game.
class StageTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // Replaces the courses only after the fixture has finished its own setup.
        useCourses(testCourses());
    }

    TestStage* enterTestStage(kStage stage = kStageBus) { return enterStage<TestStage>(stage); }

    // Actions and timers add up single-precision frame times, which may leave
    // them a frame short of a whole number of seconds.
    static void expectAboutFrames(int64_t frames, int64_t nominal) {
        // Accepts the nominal count or one frame more, but never fewer.
        EXPECT_GE(frames, nominal);
        EXPECT_LE(frames, nominal + 1);
    }

    // The stage frame of the last rank.
    int64_t rankStageFrame() const {
        const std::vector<LoggedEvent> logged = ranks();
        // Returns -1 when nothing has been ranked; otherwise the last rank's frame less the frame
        // the stage was entered.
        return logged.empty() ? -1 : logged.back().frame - entered;
    }
};

struct ReactionCase {
    int frames;
    std::string rank;
    int points;
};

TEST_F(StageTest, TheCulpritTouchedKFramesIntoTheActGivesTheRankAndPointsOfItsWindow) {
    // Each window edge appears with its neighbour, matching the windows of rankForFrames.
    const ReactionCase cases[] = {
        {0, "S", 25},  {1, "S", 25},  {16, "S", 25}, {17, "S", 25}, {18, "A", 20}, {19, "A", 20},
        {40, "A", 20}, {41, "A", 20}, {42, "B", 15}, {43, "B", 15}, {58, "B", 15}, {59, "B", 15},
        {60, "C", 10}, {61, "C", 10}, {94, "C", 10}, {95, "C", 10}, {96, "D", 0},  {97, "D", 0},
    };
    for (const ReactionCase& reaction : cases) {
        SCOPED_TRACE(reaction.frames);
        TestStage* stage = enterTestStage();
        // Every row enters a fresh stage and touches when the counter reads exactly the row's
        // frame count.
        ASSERT_TRUE(runUntilCounterReads(reaction.frames));
        const int scoreBefore = game.score;
        const size_t unlocksBefore = loggedEvents("unlock").size();

        touch(stage->culpritPoint());

        const LoggedEvent rank = ranks().back();
        EXPECT_EQ(rank.number("frames"), reaction.frames);
        EXPECT_EQ(rank.text("rank"), reaction.rank);
        EXPECT_EQ(rank.number("points"), reaction.points);
        EXPECT_EQ(rank.number("stage"), kStageBus);
        // The score rises by exactly the rank's points, and the logged score equals the new total.
        EXPECT_EQ(game.score - scoreBefore, reaction.points);
        EXPECT_EQ(rank.number("score"), game.score);
        // S, A and B clear the stage in the collection; C and D do not.
        EXPECT_EQ(loggedEvents("unlock").size() - unlocksBefore, reaction.points >= 15 ? 1u : 0u);
        const std::vector<tessera::Sprite*> pictures = rankPictures();
        ASSERT_EQ(pictures.size(), 1u);
        // Lowercases the rank letter: 'B' - 'A' + 'a' gives 'b', so the picture must be b1.png or
        // b2.png.
        const std::string letter(1, static_cast<char>(reaction.rank[0] - 'A' + 'a'));
        EXPECT_TRUE(testing_support::showsPicture(pictures[0], letter + "1.png") ||
                    testing_support::showsPicture(pictures[0], letter + "2.png"));
    }
    // The S, A and B rows have by now cleared the bus stage.
    EXPECT_TRUE(AppDelegate::isStageCleared(kStageBus));
}

TEST_F(StageTest, TheCounterStartsOneSecondIntoTheStageAndCountsEveryFrame) {
    TestStage* stage = enterTestStage();
    ASSERT_TRUE(runUntilCounterReads(0));
    // A timer's first step only starts it: the act's 1 s timer fires 61
    // frames in, and the counter it schedules first counts one frame later.
    EXPECT_EQ(stageFrames(), 62);
    // Eighteen more frames read 18: one count per frame.
    runFrames(18);
    EXPECT_EQ(stage->getFrameCounter(), 18);
}

TEST_F(StageTest, TheCulpritTouchedBeforeTheActGivesRankEWithNoPointsButAKnock) {
    TestStage* stage = enterTestStage(kStageSoccer);
    // Thirty frames in, the counter has not started, so a touch on the culprit gives E, no points,
    // one knock, no unlock and e.png.
    runFrames(30);

    touch(stage->culpritPoint());

    expectRankEAndOneKnock(kStageSoccer);
    EXPECT_TRUE(loggedEvents("unlock").empty());
    const std::vector<tessera::Sprite*> pictures = rankPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(testing_support::showsPicture(pictures[0], "e.png"));
}

TEST_F(StageTest, AStageLeftAloneEndsAtItsTimeLimitWithRankDAndHandsOverAfterTheEndSequence) {
    ASSERT_NE(enterTestStage(), nullptr);
    ASSERT_TRUE(runUntilCounterReads(0));
    const int64_t actCounted = frame();

    // Left alone, the stage ranks D with 599 frames, and the rank's frame less the frame the
    // counter first read 0 equals that count. Only the logo's effect sound plays.
    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 700));
    const LoggedEvent rank = ranks()[0];
    EXPECT_EQ(rank.text("rank"), "D");
    EXPECT_EQ(rank.number("points"), 0);
    EXPECT_EQ(rank.frame - actCounted, rank.number("frames"));
    EXPECT_EQ(rank.number("frames"), 599);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect vorpin.aif"}));

    ASSERT_TRUE(runUntil([&] { return runningLayer() != "testing_support::TestStage"; }, 400));
    // The next screen takes over 271 frames after the rank, or one frame more.
    expectAboutFrames(frame() - rank.frame, 271);
    EXPECT_EQ(runningLayer(), "WhiteTransScene");
}

// Without its logo picture every screen used to be refused: a dead screen.
TEST_F(StageTest, WithoutTheLogoPictureAStageStillEndsAndHandsOver) {
    // Removing the logo picture first; the stage must still rank and hand over 271 frames later.
    takeResourceAway("vorpin.png");
    TestStage* stage = enterTestStage();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(runUntilCounterReads(5));
    touch(stage->culpritPoint());
    ASSERT_EQ(ranks().size(), 1u);
    const int64_t ranked = frame();
    ASSERT_TRUE(runUntil([&] { return runningLayer() != "testing_support::TestStage"; }, 400));
    expectAboutFrames(frame() - ranked, 271);
    EXPECT_EQ(runningLayer(), "WhiteTransScene");
}

TEST_F(StageTest, BystandersAreKnockedAwayAndCountedOnceEachAndTheStageGoesOn) {
    TestStage* stage = enterTestStage();
    runFrames(5);

    // Every tap on a bystander shows an attack sprite, so three taps give three sprites. Knocks
    // count each bystander once: tapping bystander 0 twice leaves knockCount at 2. A tap on empty
    // ground adds nothing.
    tap(stage->bystanderPoint(0));
    EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 1u);
    tap(stage->bystanderPoint(0));
    tap(stage->bystanderPoint(1));
    EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 3u);
    const tessera::Vec2 nobody(100.0f, 200.0f);
    tap(nobody);
    EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 3u);

    EXPECT_EQ(game.knockCount, 2);
    const std::vector<LoggedEvent> knocks = loggedEvents("knock");
    ASSERT_EQ(knocks.size(), 2u);
    EXPECT_EQ(knocks[0].text("culprit"), "false");
    EXPECT_EQ(knocks[1].number("knocks"), 2);
    EXPECT_EQ(audio.callsStartingWith("playEffect"),
              std::vector<std::string>({"playEffect b.aif", "playEffect b.aif"}));

    // After 40 frames both knocked bystanders are done, and bystander 0 has left above the window.
    // Bystander 1 no longer covers its old point, so a tap there adds no knock.
    const tessera::Vec2 wasThere = stage->bystanderPoint(1);
    runFrames(40);
    EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 0u);
    EXPECT_TRUE(stage->getBystander(0)->isDone());
    EXPECT_TRUE(stage->getBystander(1)->isDone());
    EXPECT_FALSE(stage->getBystander(2)->isKnocked());
    EXPECT_GT(stage->bystanderPoint(0).y, director->getWinSize().height);
    EXPECT_FALSE(stage->getBystander(1)->hitTest(wasThere));
    tap(wasThere);
    EXPECT_EQ(game.knockCount, 2);

    // The counter still starts and nothing is ranked, so knocking bystanders does not end the
    // stage.
    EXPECT_TRUE(runUntil([&] { return stage->getFrameCounter() > 0; }, 100));
    EXPECT_TRUE(ranks().empty());
}

TEST_F(StageTest, OnceTheCulpritIsTouchedFurtherTouchesReachNoCharacter) {
    TestStage* stage = enterTestStage();
    ASSERT_TRUE(runUntilCounterReads(3));
    touch(stage->culpritPoint());
    ASSERT_EQ(ranks().size(), 1u);
    const int counted = stage->getFrameCounter();

    // After the culprit's touch, the one knock counted stays the only one. A bystander tap knocks
    // nobody, and the counter stays frozen at its reading.
    tap(stage->bystanderPoint(2));
    runFrames(10);

    EXPECT_FALSE(stage->getBystander(2)->isKnocked());
    EXPECT_EQ(game.knockCount, 1);
    EXPECT_EQ(stage->getFrameCounter(), counted);
    EXPECT_EQ(ranks().size(), 1u);
}

TEST_F(StageTest, TheEndSequenceWhitensTheScreenShowsTheRankAndHandsOverAtFourAndAHalfSeconds) {
    TestStage* stage = enterTestStage();
    ASSERT_TRUE(runUntilCounterReads(5));
    touch(stage->culpritPoint());
    const int64_t ended = rankStageFrame();
    // The end sequence's layers are found by local z: 201 and 202 for the overlays and 203 for the
    // logo. The rank picture draws at global z 205.
    tessera::Node* upperOverlay = testing_support::childWithLocalZ(stage, 202);
    tessera::Node* lowerOverlay = testing_support::childWithLocalZ(stage, 201);
    tessera::Node* logo = testing_support::childWithLocalZ(stage, 203);
    ASSERT_NE(upperOverlay, nullptr);
    ASSERT_NE(lowerOverlay, nullptr);
    ASSERT_NE(logo, nullptr);
    const std::vector<tessera::Sprite*> pictures = rankPictures();
    ASSERT_EQ(pictures.size(), 1u);
    tessera::Sprite* picture = pictures[0];
    EXPECT_EQ(picture->getGlobalZOrder(), 205.0f);
    EXPECT_EQ(logo->getOpacity(), 255);
    EXPECT_EQ(audio.callsStartingWith("playEffect").back(), "playEffect vorpin.aif");

    // The log stamps the touch with the frame before the one that first
    // steps the sequence, so each moment comes a frame after its time.
    expectAboutFrames(firstStageFrameWhen([&] { return picture->getOpacity() == 255; }, 200) - ended, 121);
    // The upper overlay turns opaque with the rank picture at 121 frames, while the lower overlay
    // stays clear and the logo opaque. The lower overlay follows at 181 frames, and the handover
    // at 271.
    expectAboutFrames(firstStageFrameWhen([&] { return upperOverlay->getOpacity() == 255; }, 200) - ended,
                      121);
    EXPECT_EQ(lowerOverlay->getOpacity(), 0);
    EXPECT_EQ(logo->getOpacity(), 255);
    expectAboutFrames(firstStageFrameWhen([&] { return lowerOverlay->getOpacity() == 255; }, 200) - ended,
                      181);
    expectAboutFrames(
        firstStageFrameWhen([&] { return runningLayer() != "testing_support::TestStage"; }, 200) - ended,
        271);
    EXPECT_EQ(runningLayer(), "WhiteTransScene");
}

TEST_F(StageTest, TheStagesWhoseMusicLoopsFadeItOutAsTheyEnd) {
    for (kStage looping : {kStageRPG, kStageHero, kStageGattai}) {
        SCOPED_TRACE(looping);
        TestStage* stage = enterTestStage(looping);
        audio.musicVolume = 1.0f;
        touch(stage->culpritPoint());
        runFrames(9);
        // In each looping stage the volume falls 0.006 a frame after the touch. Nine frames later
        // it must be within 0.0061 of 1 - 10 × 0.006 = 0.94, and it reaches 0 within 200 more
        // frames.
        EXPECT_NEAR(audio.musicVolume, 1.0f - 10 * 0.006f, 0.0061f);
        runFrames(200);
        EXPECT_EQ(audio.musicVolume, 0.0f);
    }

    // The bus stage does not fade: its volume is still 1.0 sixty frames after the touch.
    TestStage* stage = enterTestStage(kStageBus);
    audio.musicVolume = 1.0f;
    touch(stage->culpritPoint());
    runFrames(60);
    EXPECT_EQ(audio.musicVolume, 1.0f);
}

}  // namespace
