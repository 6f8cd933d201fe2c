#include "game/stages/GateScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/RandomGenerator.h"

namespace {

using testing_support::LoggedEvent;
using testing_support::showsPicture;

// A passage lasts 1.5 s: the passenger sets off after 0.1 s and reaches the
// reader at 0.6 s, the gate shuts at 0.8 s, the passenger is off the screen
// at 1.3 s and the next one is chosen at 1.5 s. Each action's first step
// only shows its start, so in frames from the one in which the passage
// begins: 7, 36, 48, 78 and 90. The first passage begins as the stage
// enters, after that frame's actions have run, and so comes a frame later.
constexpr int64_t kSetsOff = 7;
constexpr int64_t kAtTheReader = 36;
constexpr int64_t kGateShuts = 48;
constexpr int64_t kOffTheScreen = 78;
constexpr int64_t kPassage = 90;
constexpr int64_t kFirstChoice = kPassage + 1;

class GateSceneTest : public testing_support::StageFixture {
protected:
    // A fresh stage, entered in the frame just run, choosing its passengers
    // as the seed makes it.
    GateScene* enterGate(unsigned int seed) {
        GateScene* stage = enterStage<GateScene>(kStageGate);
        tessera::RandomGenerator::shared().reseed(seed);
        return stage;
    }

    // Whether each passenger the seed chooses, from the second on, holds a
    // watermelon.
    static std::vector<bool> watermelonsOf(unsigned int seed, int passengers) {
        tessera::RandomGenerator generator(seed);
        std::vector<bool> chosen;
        for (int index = 0; index < passengers; ++index) {
            chosen.push_back(generator.draw() % 3 == 0);
        }
        return chosen;
    }

    static bool holdsWatermelon(Chara* passenger) {
        return showsPicture(passenger->getSprite(), "watermelon.png");
    }
    static bool holdsTicket(Chara* passenger) { return showsPicture(passenger->getSprite(), "suica.png"); }
    static bool gateOpen(GateScene* stage) {
        return showsPicture(stage->getGate()->getSprite(), "gateOpen.png");
    }

    tessera::Vec2 entry() const {
        const tessera::Size window = director->getWinSize();
        return tessera::Vec2(static_cast<float>(1.2 * window.width), static_cast<float>(1.2 * window.height));
    }
    tessera::Vec2 reader() const {
        const tessera::Size window = director->getWinSize();
        return tessera::Vec2(window.width / 2 + 50.0f, window.height / 2 + 50.0f);
    }
    static tessera::Vec2 placeOf(Chara* passenger) { return passenger->getSprite()->getPosition(); }
};

class GateLayoutTest : public testing_support::OnStageScreen<GateSceneTest> {};

TEST_P(GateLayoutTest,
       TheGateStandsInTheMiddleWithItsFrontOverTheAisleAndTheFirstPassengerWaitsOffTheScreen) {
    GateScene* stage = enterGate(1);
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(director->getWinSize().width, GetParam().width);

    Chara* gate = stage->getGate();
    EXPECT_EQ(gate->getImageName(), "gateOpen.png");
    EXPECT_TRUE(gateOpen(stage));
    EXPECT_TRUE(gate->getPosition().equals(tessera::Vec2::ZERO));
    EXPECT_TRUE(gate->getSprite()->getPosition().equals(tessera::Vec2(middle() - 100.0f, 370.0f)));
    EXPECT_EQ(gate->getLocalZOrder(), 0);
    Chara* front = stage->getGateFront();
    EXPECT_EQ(front->getImageName(), "gateNormal.png");
    EXPECT_TRUE(front->getSprite()->getPosition().equals(tessera::Vec2(middle() + 100.0f, 270.0f)));
    EXPECT_EQ(front->getLocalZOrder(), 198);

    Chara* passenger = stage->getPassenger();
    EXPECT_EQ(passenger->getImageName(), "suica.png");
    EXPECT_FALSE(passenger->isCulprit());
    EXPECT_EQ(passenger->getLocalZOrder(), 0);
    EXPECT_TRUE(passenger->getPosition().equals(tessera::Vec2::ZERO));
    EXPECT_TRUE(placeOf(passenger).equals(entry()));
    // Over the gate, under its front.
    std::vector<Chara*> characters;
    for (tessera::Node* child : stage->getChildren()) {
        if (auto* chara = dynamic_cast<Chara*>(child)) {
            characters.push_back(chara);
        }
    }
    EXPECT_EQ(characters, std::vector<Chara*>({gate, passenger, front}));
    runUntilStageFrame(1 + kAtTheReader);
    EXPECT_TRUE(placeOf(passenger).equals(tessera::Vec2(middle() + 50.0f, 370.0f)));
}

INSTANTIATE_TEST_SUITE_P(Screens, GateLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(GateSceneTest, APassengerWalksThroughTheGateInOneAndAHalfSecondsAndTheNextFollowsAtOnce) {
    GateScene* stage = enterGate(4);
    Chara* passenger = stage->getPassenger();

    int64_t start = 1;
    for (int passage = 0; passage < 3; ++passage) {
        SCOPED_TRACE(passage);
        EXPECT_TRUE(placeOf(passenger).equals(entry()));
        EXPECT_TRUE(gateOpen(stage));
        EXPECT_TRUE(holdsTicket(passenger));
        EXPECT_EQ(firstStageFrameWhen([&] { return !placeOf(passenger).equals(entry()); }) - start, kSetsOff);
        EXPECT_EQ(firstStageFrameWhen([&] { return placeOf(passenger).equals(reader()); }) - start,
                  kAtTheReader);
        EXPECT_TRUE(gateOpen(stage));
        EXPECT_EQ(firstStageFrameWhen([&] { return !gateOpen(stage); }) - start, kGateShuts);
        // As the passenger walks on.
        EXPECT_NEAR(placeOf(passenger).x, reader().x, 1.0f);
        EXPECT_EQ(firstStageFrameWhen([&] {
                      return placeOf(passenger).equals(tessera::Vec2(-200.0f, -50.0f));
                  }) - start,
                  kOffTheScreen);
        EXPECT_FALSE(gateOpen(stage));
        EXPECT_EQ(firstStageFrameWhen([&] { return placeOf(passenger).equals(entry()); }) - start, kPassage);
        start = stageFrames();
    }
    EXPECT_EQ(start, 2 * kPassage + kFirstChoice);
    EXPECT_TRUE(acts().empty());
}

TEST_F(GateSceneTest, OnePassengerInThreeHoldsAWatermelonAndTheFirstOfThemStartsTheCounterOffTheScreen) {
    // Seed 1 chooses a ticket, a ticket, a watermelon, four tickets and a
    // watermelon.
    const std::vector<bool> watermelons = watermelonsOf(1, 7);
    ASSERT_EQ(watermelons, std::vector<bool>({false, false, true, false, false, false, false}));
    GateScene* stage = enterGate(1);
    Chara* passenger = stage->getPassenger();

    int64_t firstWatermelon = -1;
    for (size_t choice = 0; choice < watermelons.size(); ++choice) {
        SCOPED_TRACE(choice);
        const int64_t chosen = kFirstChoice + kPassage * static_cast<int64_t>(choice);
        runUntilStageFrame(chosen - 1);
        EXPECT_FALSE(placeOf(passenger).equals(entry()));
        runFrame();
        EXPECT_TRUE(placeOf(passenger).equals(entry()));
        EXPECT_EQ(holdsWatermelon(passenger), watermelons[choice]);
        EXPECT_EQ(holdsTicket(passenger), !watermelons[choice]);
        EXPECT_EQ(passenger->isCulprit(), watermelons[choice]);
        if (watermelons[choice] && firstWatermelon < 0) {
            firstWatermelon = chosen;
        }
        // Counted from the first watermelon on, never again from zero.
        EXPECT_EQ(stage->getFrameCounter(), firstWatermelon < 0 ? -1 : chosen - firstWatermelon - 1);
    }
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(acts()[0].frame - entered, firstWatermelon + 1);

    // The stage ends 10 s after the first watermelon, with another on its way.
    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 800));
    EXPECT_EQ(ranks()[0].text("rank"), "D");
    EXPECT_EQ(ranks()[0].number("frames"), 599);
    EXPECT_TRUE(passenger->isCulprit());
    EXPECT_TRUE(holdsWatermelon(passenger));
    EXPECT_EQ(acts().size(), 1u);
}

TEST_F(GateSceneTest, AWatermelonLetThroughLeavesTheNextOneGradedFromTheFirst) {
    // Seed 3 chooses a watermelon, a ticket and a watermelon.
    ASSERT_EQ(watermelonsOf(3, 3), std::vector<bool>({true, false, true}));
    GateScene* stage = enterGate(3);
    Chara* passenger = stage->getPassenger();
    runUntilStageFrame(kFirstChoice + kPassage + kAtTheReader);
    ASSERT_TRUE(holdsTicket(passenger));
    ASSERT_FALSE(passenger->isCulprit());
    runUntilStageFrame(kFirstChoice + 2 * kPassage + kAtTheReader);
    ASSERT_TRUE(holdsWatermelon(passenger));
    ASSERT_TRUE(placeOf(passenger).equals(reader()));
    const int counted = stage->getFrameCounter();
    EXPECT_EQ(counted, 2 * kPassage + kAtTheReader - 1);

    touch(passenger);

    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].number("frames"), counted);
    EXPECT_EQ(ranks()[0].text("rank"), "D");
    EXPECT_EQ(game.knockCount, 1);
}

TEST_F(GateSceneTest, AKnockedTicketHolderComesBackAsItWasOnceItsFlightIsOverAndItsPassageBeginsAgain) {
    GateScene* stage = enterGate(3);
    Chara* passenger = stage->getPassenger();
    runUntilStageFrame(40);

    touch(passenger);

    EXPECT_TRUE(passenger->isKnocked());
    EXPECT_EQ(game.knockCount, 1);
    // It flies for 0.5 s, and in the frame its flight ends it is back at the
    // start, a ticket holder still: the choice its passage would have ended
    // with is never made.
    const int64_t back = firstStageFrameWhen([&] { return !passenger->isKnocked(); });
    EXPECT_NEAR(back - 41, 30, 2);
    EXPECT_FALSE(passenger->isDone());
    EXPECT_TRUE(placeOf(passenger).equals(entry()));
    EXPECT_TRUE(holdsTicket(passenger));
    EXPECT_FALSE(passenger->isCulprit());
    // Five whole turns: upright.
    EXPECT_EQ(passenger->getSprite()->getRotation(), 1800.0f);
    // Begun again after that frame's actions have run, so a frame later, as
    // at the stage's entry.
    runUntilStageFrame(back + 1 + kAtTheReader);
    EXPECT_TRUE(placeOf(passenger).equals(reader()));
    // Seed 3 would have made the second passenger a watermelon; the knock
    // drew from the clock again, and the choice comes a passage after the
    // return.
    runUntilStageFrame(back + kPassage);
    EXPECT_FALSE(placeOf(passenger).equals(entry()));
    EXPECT_TRUE(acts().empty());
    runFrame();
    EXPECT_TRUE(placeOf(passenger).equals(entry()));
    EXPECT_EQ(game.knockCount, 1);
}

TEST_F(GateSceneTest, AWatermelonPassengerTouchedFliesOffForGoodAndNoPassengerFollows) {
    GateScene* stage = enterGate(3);
    Chara* passenger = stage->getPassenger();
    runUntilStageFrame(kFirstChoice + kAtTheReader);
    ASSERT_TRUE(holdsWatermelon(passenger));

    touch(passenger);

    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].number("frames"), kAtTheReader - 1);
    EXPECT_EQ(ranks()[0].text("rank"), "A");
    runFrames(120);
    EXPECT_TRUE(passenger->isDone());
    EXPECT_TRUE(passenger->isKnocked());
    EXPECT_GT(placeOf(passenger).y, director->getWinSize().height);
    EXPECT_EQ(game.knockCount, 1);
}

TEST_F(GateSceneTest, TheGateAndItsFrontAreNeverHit) {
    GateScene* stage = enterGate(3);
    runUntilStageFrame(3);

    for (Chara* part : {stage->getGate(), stage->getGateFront()}) {
        touch(part);
        EXPECT_TRUE(testing_support::childSpritesShowing(stage, "attack.png").empty());
        EXPECT_FALSE(part->isKnocked());
    }
    EXPECT_TRUE(knocks().empty());
}

}  // namespace
