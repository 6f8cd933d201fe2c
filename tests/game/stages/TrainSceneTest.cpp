/*
 * Tests the train stage through the stage fixture, which enters a stage, steps its frames and
 * records audio calls, counter acts and ranks. The tests check where the two car sprites and their
 * six passenger children start and how they are drawn, which music calls entering makes, and when
 * the counter starts and the stage ends on each screen. They also check the rank given by touches
 * before and after the counter starts. Frame numbers from the fixture count from the frame the
 * stage was entered.
 */
#include "game/stages/TrainScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Sprite.h"

namespace {

// A car is 1134 x 360, a passenger 170 x 180.
constexpr float kCarWidth = 1134.0f;
// Passengers sit at half this height inside their car, so every seat's y is 180 in the car's own
// coordinates.
constexpr float kCarHeight = 360.0f;
// Both cars share this y, and the touch at the screen's edge below uses it too.
constexpr float kCarY = 370.0f;

class TrainSceneTest : public testing_support::StageFixture {
protected:
    // Enters the stage named kStageJikochu and returns it as a TrainScene; each test asserts the
    // result is not null before using it.
    TrainScene* enterTrain() { return enterStage<TrainScene>(kStageJikochu); }

    // Tags 1 to 3 are looked up on the first car and 4 to 6 on the second, so tag 5 is the second
    // car's middle passenger; a child that is not a Chara comes back as null from the
    // dynamic_cast.
    static Chara* passenger(TrainScene* stage, int tag) {
        tessera::Sprite* car = tag <= 3 ? stage->getFirstCar() : stage->getSecondCar();
        return dynamic_cast<Chara*>(car->getChildByTag(tag));
    }

    // The stage frame in which the counter is started; its first count
    // comes in the next.
    int64_t counterStart(TrainScene* stage) {
        // Passenger 5 sits at the middle of the second car, and a car's x is its middle (its right
        // end is x plus half its width below), so the car crossing 1136 stands for him crossing
        // it; the search gives up after 200 frames.
        return firstStageFrameWhen([&] { return stage->getSecondCar()->getPositionX() < 1136.0f; }, 200);
    }
};

// The second car starts at 1706 + 1134 = 2840, right against the first, and tag (t − 1) % 3 picks
// the seat, so tags 2 and 5 sit at 567, the middle of a car.
TEST_F(TrainSceneTest, ATwoCarTrainWithSixPassengersAtItsWindowsPassesDrawnOverTheBarButUnderTheEnd) {
    TrainScene* stage = enterTrain();
    ASSERT_NE(stage, nullptr);
    tessera::Sprite* first = stage->getFirstCar();
    tessera::Sprite* second = stage->getSecondCar();
    ASSERT_TRUE(testing_support::showsPicture(first, "train_body.png"));
    ASSERT_TRUE(testing_support::showsPicture(second, "train_body.png"));
    EXPECT_TRUE(first->getPosition().equals(tessera::Vec2(1706.0f, kCarY)));
    EXPECT_TRUE(second->getPosition().equals(tessera::Vec2(2840.0f, kCarY)));

    const float seats[] = {100.0f, kCarWidth / 2, kCarWidth - 100.0f};
    for (int tag = 1; tag <= 6; ++tag) {
        SCOPED_TRACE(tag);
        Chara* seated = passenger(stage, tag);
        ASSERT_NE(seated, nullptr);
        EXPECT_EQ(seated->isCulprit(), tag == 5);
        EXPECT_EQ(seated->getImageName(), tag == 5 ? "passenger_phone.png" : "passenger.png");
        EXPECT_TRUE(
            seated->getSprite()->getPosition().equals(tessera::Vec2(seats[(tag - 1) % 3], kCarHeight / 2)));
        // Passengers at 196 are drawn under the cars at 197, and the stage children at local z 202
        // and 203, at 198, are drawn over both.
        EXPECT_EQ(seated->getGlobalZOrder(), 196.0f);
    }
    EXPECT_EQ(first->getGlobalZOrder(), 197.0f);
    EXPECT_EQ(second->getGlobalZOrder(), 197.0f);
    EXPECT_EQ(testing_support::childWithLocalZ(stage, 202)->getGlobalZOrder(), 198.0f);
    EXPECT_EQ(testing_support::childWithLocalZ(stage, 203)->getGlobalZOrder(), 198.0f);
    EXPECT_EQ(testing_support::childWithLocalZ(stage, 201)->getGlobalZOrder(), 0.0f);

    // Both cars run 4546 to the left in 5 s.
    EXPECT_EQ(firstStageFrameWhen([&] { return second->getPositionX() == -1706.0f; }, 400), 302);
    // The first car moves by the same 4546: 1706 − 4546 = −2840.
    EXPECT_TRUE(first->getPosition().equals(tessera::Vec2(-2840.0f, kCarY)));
}

// One sound setting and the background-music calls entering the stage should make under it, in
// order.
struct MusicCase {
    bool soundOn;
    std::vector<std::string> calls;
};

TEST_F(TrainSceneTest, TheStagePlaysItsOwnLoopingMusicPreparedWhateverTheSoundSetting) {
    const MusicCase cases[] = {
        {true,
         {"preloadBackgroundMusic train.mp3", "setBackgroundMusicVolume 1",
          "playBackgroundMusic train.mp3 loop"}},
        {false, {"preloadBackgroundMusic train.mp3"}},
    };
    for (const MusicCase& music : cases) {
        SCOPED_TRACE(music.soundOn);
        // The setting is changed before the stage is entered, and the recorded calls are cleared
        // so only this entry's calls are compared.
        AppDelegate::setSoundOn(music.soundOn);
        audio.calls.clear();
        ASSERT_NE(enterTrain(), nullptr);
        std::vector<std::string> musicCalls;
        for (const std::string& call : audio.calls) {
            // Only calls naming BackgroundMusic are kept, so any other recorded audio call cannot
            // change the result.
            if (call.find("BackgroundMusic") != std::string::npos) {
                musicCalls.push_back(call);
            }
        }
        // With the sound off the music is still preloaded, but it is neither given a volume nor
        // played.
        EXPECT_EQ(musicCalls, music.calls);
    }
}

// The same x on both screens: on the narrow one the phoning passenger is
// counted a little before he comes into sight.
class TrainTimingTest : public testing_support::OnStageScreen<TrainSceneTest> {};

// Runs once for each screen in kStageScreens.
TEST_P(TrainTimingTest, TheCounterStartsAsThePhoningPassengerPasses1136AndTheStageEndsItselfAsHisCarLeaves) {
    TrainScene* stage = enterTrain();
    ASSERT_NE(stage, nullptr);
    Chara* phoning = passenger(stage, 5);

    // About 1.87 s in.
    const int64_t started = counterStart(stage);
    EXPECT_EQ(started, 114);
    EXPECT_LT(middleOf(phoning).x, 1136.0f);
    // No act is recorded in the frame the counter starts; one more frame brings exactly the first
    // count, at started + 1.
    EXPECT_TRUE(acts().empty());
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(acts()[0].frame - entered, started + 1);

    // Once its right end has passed -568, about 4.37 s in, with no limit.
    audio.calls.clear();
    const int64_t ended = firstStageFrameWhen([&] { return !ranks().empty(); }, 300);
    EXPECT_EQ(ended, 264);
    // Right end = middle + 567, which must be past −568 when the stage ends.
    EXPECT_LT(stage->getSecondCar()->getPositionX() + kCarWidth / 2, -568.0f);
    EXPECT_EQ(ranks()[0].text("rank"), "D");
    // The departure is checked before that frame's count.
    EXPECT_EQ(ranks()[0].number("frames"), ended - started - 2);
    // The music plays on, and the stage ends only once.
    runFrames(200);
    // No volume call at all after the departure means the music was not faded.
    EXPECT_TRUE(audio.callsStartingWith("setBackgroundMusicVolume").empty());
    EXPECT_EQ(ranks().size(), 1u);
}

// Each screen's case is named by stageScreenName.
INSTANTIATE_TEST_SUITE_P(Screens, TrainTimingTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(TrainSceneTest, ThePhoningPassengerTouchedAtTheScreensEdgeBeforeTheCounterStartsGivesRankE) {
    TrainScene* stage = enterTrain();
    ASSERT_NE(stage, nullptr);
    // His box reaches the screen's right edge while his middle is still off it.
    ASSERT_TRUE(runUntil([&] { return middleOf(passenger(stage, 5)).x < 1190.0f; }, 200));
    ASSERT_GE(middleOf(passenger(stage, 5)).x, 1136.0f);

    // x = 1130 is on the screen but left of his middle, inside his box.
    touch(tessera::Vec2(1130.0f, kCarY));

    // The fixture helper checks rank E and a single knock for this stage.
    expectRankEAndOneKnock(kStageJikochu);
}

TEST_F(TrainSceneTest, ThePhoningPassengerTouchedFadesTheMusicOutAndTheTrainsLeavingEndsNothingMore) {
    TrainScene* stage = enterTrain();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(runUntilCounterReads(30));
    // Set to a known 1 so the fade below can be measured from it.
    audio.musicVolume = 1.0f;

    touch(passenger(stage, 5));

    ASSERT_EQ(ranks().size(), 1u);
    // A touch on the phoning passenger after the counter has started gives rank A at once.
    EXPECT_EQ(ranks()[0].text("rank"), "A");
    runFrames(9);
    // The touch frame and 9 more make about ten fade steps of 0.006: 1 − 0.06 = 0.94, give or take
    // one step.
    EXPECT_NEAR(audio.musicVolume, 1.0f - 10 * 0.006f, 0.0061f);
    runFrames(200);
    // At 0.006 a frame the volume reaches 0 after about 167 steps, well within the 209 frames run
    // so far.
    EXPECT_EQ(audio.musicVolume, 0.0f);
    EXPECT_EQ(ranks().size(), 1u);
    // The counter stays at the 30 it read when touched, and the train leaving adds no second rank.
    EXPECT_EQ(stage->getFrameCounter(), 30);
}

}  // namespace
