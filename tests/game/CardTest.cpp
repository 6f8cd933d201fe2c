/*
 * Exercises WhiteTransScene, the card shown before a stage. It checks which stage picture the card
 * shows and how long it stays, and that a tap speeds it up through the scheduler's time scale. It
 * also checks what music each card stops and starts, and that a stage without a card skips
 * straight to play. Every test starts at the title; startCourse or replaceScene enters the card,
 * and the fixture's event log and audio recorder show what the card did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/WhiteTransScene.h"
#include "support/game/GameFixture.h"
#include "support/game/SceneQueries.h"
#include "support/game/TestStage.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using testing_support::LoggedEvent;

class CardTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launchToTitle();
    }

    // Frames from the card's entry until the stage runs.
    int framesUntilTheStage() {
        // Counts frames from now until TestStage runs, giving up after 400. A timeout fails the
        // expectation but still returns the count.
        const int64_t entered = frame();
        EXPECT_TRUE(runUntil([&] { return runningLayer() == "testing_support::TestStage"; }, 400));
        return static_cast<int>(frame() - entered);
    }
};

TEST_F(CardTest, TheCardShowsItsStageForFiveSecondsThenStartsIt) {
    // Level 0's course opens with kStageBus. The card's picture sits at (568, 384), which is half
    // the 1136 design width.
    startCourse(0);
    runFrame();
    ASSERT_EQ(runningLayer(), "WhiteTransScene");
    const std::vector<LoggedEvent> cards = loggedEvents("card");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].number("stage"), kStageBus);
    const std::vector<tessera::Sprite*> pictures = testing_support::childSpritesShowing(
        director->getRunningScene()->getChildren().at(0), "kStageBus.png");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0]->getPosition().equals(tessera::Vec2(568.0f, 384.0f)));

    // The card's first step only shows its start, and 300 steps of 1/60 s
    // add up to a little under 5 s in single precision.
    EXPECT_EQ(framesUntilTheStage(), 302);
    // Starting the stage moves the course on to index 1 and leaves the time scale at 1.
    EXPECT_EQ(game.stageIndex, 1);
    EXPECT_EQ(testing_support::TestStage::running()->getStage(), kStageBus);
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 1.0f);
}

TEST_F(CardTest, ATapOnTheCardPlaysTheRestThreeTimesFasterAndTheStageAtNormalSpeed) {
    startCourse(0);
    runFrame();
    const int64_t entered = frame();
    // 60 frames after entry, 1 s of the card has played when the tap lands. The tap sets the time
    // scale to 3 and leaves no hit mark.
    runFrames(59);
    tap(tessera::Vec2(568.0f, 320.0f));
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 3.0f);
    EXPECT_TRUE(
        testing_support::childSpritesShowing(director->getRunningScene()->getChildren().at(0), "attack.png")
            .empty());

    EXPECT_TRUE(runUntil([&] { return runningLayer() == "testing_support::TestStage"; }, 400));
    // 4 s of card time left at three times the speed: 80 frames.
    EXPECT_EQ(frame() - entered, 60 + 80);
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 1.0f);
}

struct CardMusicCase {
    kStage stage;
    // Empty: no music.
    std::string music;
};

// Each iteration clears the recorder and replaces the scene directly, so one card's calls never
// leak into the next. Every card sets volume 1 and stops the music first. Only stages with music
// set volume 1 again and play: kStageRPG plays nothing, and the hero stages loop while the rest
// play once.
TEST_F(CardTest, EachCardStopsTheMusicAndStartsItsStagesOwn) {
    const CardMusicCase cases[] = {
        {kStageBus, "playBackgroundMusic town.mp3 once"},
        {kStageSoccer, "playBackgroundMusic soccer.mp3 once"},
        {kStageTheatre, "playBackgroundMusic film.mp3 once"},
        {kStageReview, "playBackgroundMusic town.mp3 once"},
        {kStageRPG, ""},
        {kStageKindaichi, "playBackgroundMusic town.mp3 once"},
        {kStageHero, "playBackgroundMusic hero.mp3 loop"},
        {kStageGattai, "playBackgroundMusic hero.mp3 loop"},
        {kStageGate, "playBackgroundMusic town.mp3 once"},
        {kStageToilet, "playBackgroundMusic town.mp3 once"},
        {kStageGarbage, "playBackgroundMusic town.mp3 once"},
        {kStageJikochu, "playBackgroundMusic town.mp3 once"},
        {kStageTissue, "playBackgroundMusic town.mp3 once"},
        {kStageWakamono, "playBackgroundMusic town.mp3 once"},
        {kStageHina, "playBackgroundMusic town.mp3 once"},
    };
    for (const CardMusicCase& card : cases) {
        SCOPED_TRACE(card.stage);
        audio.calls.clear();
        director->replaceScene(WhiteTransScene::createScene(card.stage));
        runFrame();

        std::vector<std::string> expected = {"setBackgroundMusicVolume 1", "stopBackgroundMusic"};
        if (!card.music.empty()) {
            expected.push_back("setBackgroundMusicVolume 1");
            expected.push_back(card.music);
        }
        EXPECT_EQ(audio.calls, expected);
        EXPECT_EQ(loggedEvents("card").back().number("stage"), card.stage);
    }
}

// The volume and stop calls still go out with sound off; only the stage's own music is held back.
TEST_F(CardTest, WithTheSoundOffTheCardStartsNoMusic) {
    AppDelegate::setSoundOn(false);
    startCourse(1);
    runFrame();

    EXPECT_EQ(audio.calls, std::vector<std::string>({"setBackgroundMusicVolume 1", "stopBackgroundMusic"}));
}

TEST_F(CardTest, AStageWithNoCardStartsAtOnce) {
    // Slot 0 and index 0 are set so the stage reached is stage 1235. Its card scene still builds
    // but switches to the stage on its first frame, advancing the index and logging no "card"
    // event.
    game.stages[0] = static_cast<kStage>(1235);
    game.stageIndex = 0;

    tessera::Scene* scene = WhiteTransScene::createScene(static_cast<kStage>(1235));
    ASSERT_NE(scene, nullptr);
    director->replaceScene(scene);
    runFrame();

    EXPECT_EQ(runningLayer(), "testing_support::TestStage");
    EXPECT_EQ(game.stageIndex, 1);
    EXPECT_TRUE(loggedEvents("card").empty());
}

}  // namespace
