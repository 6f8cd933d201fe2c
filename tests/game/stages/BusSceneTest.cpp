#include "game/stages/BusScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/RandomGenerator.h"

namespace {

using testing_support::LoggedEvent;

constexpr float kHalfWidth = 568.0f;
constexpr float kHalfHeight = 320.0f;

class BusSceneTest : public testing_support::StageFixture {
protected:
    // A fresh stage, entered in the frame just run, hesitating as the seed
    // makes it.
    BusScene* enterBus(unsigned int seed = 1) {
        BusScene* stage = enterStage<BusScene>(kStageBus);
        tessera::RandomGenerator::shared().reseed(seed);
        return stage;
    }

    // A tap once the stage has run `frames` frames: the touch lands before the
    // next frame, stamped with the frame just run.
    void tapAfterStageFrame(int64_t frames, const tessera::Vec2& point) {
        runUntilStageFrame(frames);
        touch(point);
    }

    static tessera::Vec2 placeInQueue(int tag) {
        return tessera::Vec2(kHalfWidth + 80.0f + 85.0f * tag, kHalfHeight + 35.0f + 42.0f * tag);
    }

    std::vector<tessera::Sprite*> bubbles(BusScene* stage) const {
        return testing_support::childSpritesShowing(stage, "bus_f.png");
    }

    // The pause between the bubble hiding and the push that the seed gives.
    static double hesitationOf(unsigned int seed) {
        tessera::RandomGenerator generator(seed);
        const double fraction =
            generator.draw() / (static_cast<double>(tessera::RandomGenerator::kLargestValue) + 1.0);
        return fraction + generator.draw() % 2;
    }
};

// Every action's first step only shows its start, and steps of 1/60 s add up
// in single precision to a little under their nominal sum, so the stage's
// chains of actions end a frame or two after their nominal times.
TEST_F(BusSceneTest, TheQueueFormsFrontFirstWhileTheQueueJumperWaitsOffTheScreenMirrored) {
    BusScene* stage = enterBus();
    for (int tag = 0; tag < 5; ++tag) {
        SCOPED_TRACE(tag);
        Chara* person = stage->getQueuePerson(tag);
        ASSERT_NE(person, nullptr);
        EXPECT_FALSE(person->isCulprit());
        EXPECT_EQ(person->getImageName(), "bus_person.png");
        EXPECT_TRUE(person->getPosition().equals(placeInQueue(tag) + tessera::Vec2(500.0f, 500.0f)));
    }
    Chara* jumper = stage->getQueueJumper();
    EXPECT_TRUE(jumper->isCulprit());
    EXPECT_EQ(jumper->getImageName(), "bus_person.png");
    EXPECT_EQ(jumper->getTag(), -1);
    EXPECT_TRUE(jumper->getPosition().equals(tessera::Vec2(kHalfWidth - 830.0f, kHalfHeight + 35.0f)));
    EXPECT_EQ(jumper->getScaleX(), -1.0f);

    // Later characters are drawn over earlier ones: the queue from its back,
    // then the queue-jumper, then the pole.
    std::vector<Chara*> characters;
    for (tessera::Node* child : stage->getChildren()) {
        if (auto* chara = dynamic_cast<Chara*>(child)) {
            characters.push_back(chara);
        }
    }
    ASSERT_EQ(characters.size(), 7u);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(characters[index], stage->getQueuePerson(4 - index));
    }
    EXPECT_EQ(characters[5], jumper);
    Chara* pole = characters[6];
    EXPECT_EQ(pole->getImageName(), "poll.png");
    EXPECT_FALSE(pole->isCulprit());
    EXPECT_EQ(pole->getTag(), -1);
    EXPECT_TRUE(pole->getPosition().equals(tessera::Vec2::ZERO));
    EXPECT_TRUE(
        pole->getSprite()->getPosition().equals(tessera::Vec2(kHalfWidth - 90.0f, kHalfHeight + 50.0f)));

    // Person t sets off 0.3 t s in and walks for 0.4 s: 24 + 18 t frames.
    const int64_t arrivals[] = {26, 43, 61, 79, 97};
    for (int tag = 0; tag < 5; ++tag) {
        SCOPED_TRACE(tag);
        Chara* person = stage->getQueuePerson(tag);
        EXPECT_EQ(firstStageFrameWhen([&] { return person->getPosition().equals(placeInQueue(tag)); }),
                  arrivals[tag]);
    }

    // He walks in from 2.2 s to 2.6 s (156 frames) and stands left of the pole.
    const tessera::Vec2 waitingSpot(kHalfWidth - 330.0f, kHalfHeight + 35.0f);
    EXPECT_TRUE(jumper->getPosition().equals(tessera::Vec2(kHalfWidth - 830.0f, kHalfHeight + 35.0f)));
    EXPECT_EQ(firstStageFrameWhen([&] { return jumper->getPosition().x > kHalfWidth - 830.0f; }), 133);
    EXPECT_EQ(firstStageFrameWhen([&] { return jumper->getPosition().equals(waitingSpot); }), 158);
    EXPECT_EQ(jumper->getScaleX(), -1.0f);
    EXPECT_TRUE(bubbles(stage).empty());
    EXPECT_TRUE(acts().empty());
}

TEST_F(BusSceneTest, TheBubblePopsUpOverTheWaitingQueueJumperAndHidesBeforeThePush) {
    BusScene* stage = enterBus();
    // Nominally at 3.4 s (204 frames), for 1.2 s.
    EXPECT_EQ(firstStageFrameWhen([&] { return !bubbles(stage).empty(); }), 206);
    tessera::Sprite* bubble = bubbles(stage)[0];
    EXPECT_EQ(bubble->getLocalZOrder(), 0);
    EXPECT_TRUE(bubble->getPosition().equals(tessera::Vec2(kHalfWidth - 330.0f, kHalfHeight + 255.0f)));
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->getScale(), 0.0f);
    runFrames(6);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.2f);
    runFrames(6);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.0f);
    EXPECT_EQ(firstStageFrameWhen([&] { return !bubble->isVisible(); }), 278);
    EXPECT_TRUE(acts().empty());
}

struct HesitationCase {
    unsigned int seed;
    // The queue-jumper's arrival at the front: nominally (4.8 + d) s.
    int64_t arrival;
};

TEST_F(BusSceneTest, AfterARandomPauseTheQueueJumperRunsToTheFrontAndShovesItsPersonAway) {
    const HesitationCase cases[] = {{9, 304}, {1, 342}, {2, 394}, {4, 406}};
    for (const HesitationCase& hesitation : cases) {
        const double d = hesitationOf(hesitation.seed);
        SCOPED_TRACE(d);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 2.0);
        EXPECT_GE(static_cast<double>(hesitation.arrival), (4.8 + d) * 60.0);
        EXPECT_LE(static_cast<double>(hesitation.arrival), (4.8 + d) * 60.0 + 4.0);
        audio.calls.clear();
        BusScene* stage = enterBus(hesitation.seed);
        Chara* jumper = stage->getQueueJumper();
        Chara* front = stage->getQueuePerson(0);
        const size_t actsBefore = acts().size();

        runUntilStageFrame(hesitation.arrival - 13);
        EXPECT_TRUE(jumper->getPosition().equals(tessera::Vec2(kHalfWidth - 330.0f, kHalfHeight + 35.0f)));
        runFrame();
        EXPECT_GT(jumper->getPosition().x, kHalfWidth - 330.0f);
        runUntilStageFrame(hesitation.arrival - 1);
        EXPECT_EQ(jumper->getScaleX(), -1.0f);
        EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
        runFrame();

        EXPECT_TRUE(jumper->getPosition().equals(placeInQueue(0)));
        EXPECT_EQ(jumper->getScaleX(), 1.0f);
        EXPECT_EQ(stage->getFrameCounter(), -1);
        // At the same moment the front person is shoved a step aside, and sets
        // off hopping to the right at once.
        const tessera::Vec2 shovedTo = placeInQueue(0) + tessera::Vec2(100.0f, 0.0f);
        EXPECT_NEAR(front->getPosition().x, shovedTo.x, 5.0f);
        EXPECT_NEAR(front->getPosition().y, shovedTo.y, 5.0f);
        EXPECT_TRUE(testing_support::showsPicture(front->getSprite(), "bus_surprisedPerson.png"));
        EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect b.aif"}));
        const std::vector<tessera::Sprite*> shoves =
            testing_support::childSpritesShowing(stage, "effect.png");
        ASSERT_EQ(shoves.size(), 1u);
        EXPECT_TRUE(shoves[0]->getPosition().equals(shovedTo));
        EXPECT_TRUE(shoves[0]->isVisible());
        EXPECT_FALSE(front->isKnocked());

        // The act counts from the next frame on.
        EXPECT_EQ(acts().size(), actsBefore);
        runFrame();
        EXPECT_EQ(stage->getFrameCounter(), 0);
        ASSERT_EQ(acts().size(), actsBefore + 1);
        EXPECT_EQ(acts().back().frame - entered, hesitation.arrival + 1);
        EXPECT_EQ(acts().back().number("stage"), kStageBus);
        // The shove shows for 0.2 s; the hops take 3 s, from the shove's frame on.
        EXPECT_EQ(firstStageFrameWhen([&] { return !shoves[0]->isVisible(); }), hesitation.arrival + 13);
        EXPECT_EQ(firstStageFrameWhen([&] {
                      return front->getPosition().equals(placeInQueue(0) + tessera::Vec2(600.0f, 0.0f));
                  }),
                  hesitation.arrival + 180);
        EXPECT_TRUE(ranks().empty());
    }
}

struct EarlyTouchCase {
    const char* when;
    unsigned int seed;
    // The stage frame after which the touch lands.
    int64_t frame;
    bool bubbleShows;
    // Touched once his bubble has shown but before he sets off, he still
    // pushes in under the white overlays, since his bubble's sequence goes
    // on, and starts a counter that no longer matters.
    bool countsAfterwards;
};

TEST_F(BusSceneTest, TheQueueJumperTouchedBeforeHisReactionTimeStartsGivesRankE) {
    const EarlyTouchCase cases[] = {
        {"walking in", 1, 139, false, false},
        {"waiting", 1, 179, false, false},
        {"just before his bubble", 1, 205, false, false},
        {"thinking aloud", 1, 240, true, true},
        {"hesitating", 2, 330, true, true},
        // Seed 2 sets him off 382 frames in and brings him to the front in
        // frame 394; the counter's first count comes in the frame after.
        {"running to the front", 2, 385, true, false},
        {"a frame before he arrives", 2, 393, true, false},
        {"as he arrives", 2, 394, true, false},
    };
    for (const EarlyTouchCase& early : cases) {
        SCOPED_TRACE(early.when);
        BusScene* stage = enterBus(early.seed);
        Chara* jumper = stage->getQueueJumper();
        const int knocksBefore = game.knockCount;
        const size_t ranksBefore = ranks().size();
        const size_t actsBefore = acts().size();
        runUntilStageFrame(early.frame);

        touch(jumper);

        ASSERT_EQ(ranks().size(), ranksBefore + 1);
        const LoggedEvent rank = ranks().back();
        EXPECT_EQ(rank.frame - entered, early.frame);
        EXPECT_EQ(rank.text("rank"), "E");
        EXPECT_EQ(rank.number("frames"), -1);
        EXPECT_EQ(rank.number("points"), 0);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(game.knockCount, knocksBefore + 1);
        EXPECT_TRUE(jumper->isKnocked());
        EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 1u);
        EXPECT_EQ(testing_support::childSpritesShowing(stage, "e.png").size(), 1u);

        bool bubbleShown = !bubbles(stage).empty();
        bool counted = false;
        while (running<BusScene>() == stage) {
            bubbleShown = bubbleShown || !bubbles(stage).empty();
            counted = counted || stage->getFrameCounter() > -1;
            runFrame();
        }
        EXPECT_EQ(bubbleShown, early.bubbleShows);
        EXPECT_EQ(counted, early.countsAfterwards);
        EXPECT_EQ(acts().size() - actsBefore, early.countsAfterwards ? 1u : 0u);
        EXPECT_EQ(ranks().size(), ranksBefore + 1);
        EXPECT_EQ(game.knockCount, knocksBefore + 1);
    }
    EXPECT_FALSE(AppDelegate::isStageCleared(kStageBus));
}

struct QueueTouchCase {
    int tag;
    // The stage frame after which the touch lands.
    int64_t frame;
};

TEST_F(BusSceneTest, AQueuePersonTouchedBeforeThePushIsKnockedAwayAndThePushStillHappens) {
    // The front person touched while still walking in stops where he is; the
    // queue-jumper then pushes in at that place.
    const QueueTouchCase cases[] = {{0, 120}, {2, 120}, {4, 250}, {0, 15}};
    for (const QueueTouchCase& queueTouch : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << queueTouch.tag << " at " << queueTouch.frame);
        audio.calls.clear();
        BusScene* stage = enterBus(9);
        Chara* person = stage->getQueuePerson(queueTouch.tag);
        const int knocksBefore = game.knockCount;
        const size_t knockEventsBefore = loggedEvents("knock").size();
        const size_t ranksBefore = ranks().size();
        const size_t actsBefore = acts().size();
        runUntilStageFrame(queueTouch.frame);

        touch(person);

        EXPECT_TRUE(person->isKnocked());
        EXPECT_EQ(game.knockCount, knocksBefore + 1);
        ASSERT_EQ(loggedEvents("knock").size(), knockEventsBefore + 1);
        EXPECT_EQ(loggedEvents("knock").back().text("culprit"), "false");
        EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 1u);
        EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect b.aif"}));
        for (int other = 0; other < 5; ++other) {
            EXPECT_EQ(stage->getQueuePerson(other)->isKnocked(), other == queueTouch.tag);
        }
        const tessera::Vec2 frontPlace = stage->getQueuePerson(0)->getPosition();

        // The knock reseeds the random numbers, and so changes his pause.
        ASSERT_TRUE(runUntil([&] { return acts().size() > actsBefore; }, 500));
        EXPECT_TRUE(stage->getQueueJumper()->getPosition().equals(frontPlace));
        EXPECT_NEAR(stage->getQueuePerson(0)->getPosition().x, frontPlace.x + 100.0f, 10.0f);
        EXPECT_TRUE(
            testing_support::showsPicture(stage->getQueuePerson(0)->getSprite(), "bus_surprisedPerson.png"));
        EXPECT_EQ(audio.callsStartingWith("playEffect"),
                  std::vector<std::string>({"playEffect b.aif", "playEffect b.aif"}));
        EXPECT_EQ(ranks().size(), ranksBefore);
        EXPECT_EQ(game.knockCount, knocksBefore + 1);

        runFrames(10);
        touch(stage->getQueueJumper());
        ASSERT_EQ(ranks().size(), ranksBefore + 1);
        EXPECT_EQ(ranks().back().text("rank"), "S");
        EXPECT_EQ(game.knockCount, knocksBefore + 2);
    }
}

TEST_F(BusSceneTest, ThePoleIsNeverHit) {
    BusScene* stage = enterBus(9);
    Chara* pole = nullptr;
    for (tessera::Node* child : stage->getChildren()) {
        auto* chara = dynamic_cast<Chara*>(child);
        if (chara != nullptr && chara->getImageName() == "poll.png") {
            pole = chara;
        }
    }
    ASSERT_NE(pole, nullptr);
    const tessera::Vec2 middle = middleOf(pole);

    for (int64_t touchFrame : {30, 200, 320}) {
        tapAfterStageFrame(touchFrame, middle);
        EXPECT_TRUE(testing_support::childSpritesShowing(stage, "attack.png").empty());
    }

    EXPECT_FALSE(pole->isKnocked());
    EXPECT_TRUE(pole->getSprite()->getPosition().equals(middle));
    EXPECT_TRUE(loggedEvents("knock").empty());
    EXPECT_TRUE(ranks().empty());
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_TRUE(audio.callsStartingWith("playEffect") == std::vector<std::string>({"playEffect b.aif"}));
}

// From the course's first card through the stage to the next card, with the
// game's own course table, as the title starts course 0.
TEST_F(BusSceneTest, TheFirstCourseOpensWithTheBusCardAndGoesOnToTheTheatreCardAfterTheRank) {
    startCourse(0);
    runFrame();
    ASSERT_EQ(runningLayer(), "WhiteTransScene");
    EXPECT_EQ(loggedEvents("card").back().number("stage"), kStageBus);
    EXPECT_EQ(audio.callsStartingWith("playBackgroundMusic"),
              std::vector<std::string>({"playBackgroundMusic town.mp3 once"}));

    ASSERT_TRUE(runUntil([&] { return running<BusScene>() != nullptr; }, 400));
    tessera::RandomGenerator::shared().reseed(9);
    entered = frame();
    EXPECT_EQ(game.stageIndex, 1);
    EXPECT_EQ(running<BusScene>()->getStage(), kStageBus);
    ASSERT_TRUE(runUntil([&] { return !acts().empty(); }, 400));
    runFrames(20);
    touch(running<BusScene>()->getQueueJumper());

    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].text("rank"), "A");
    EXPECT_EQ(ranks()[0].number("frames"), 20);
    EXPECT_EQ(game.score, 20);
    EXPECT_TRUE(AppDelegate::isStageCleared(kStageBus));
    EXPECT_EQ(audio.callsStartingWith("playEffect"),
              std::vector<std::string>({"playEffect b.aif", "playEffect b.aif", "playEffect vorpin.aif"}));

    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
    EXPECT_EQ(loggedEvents("card").back().number("stage"), kStageTheatre);
}

}  // namespace
