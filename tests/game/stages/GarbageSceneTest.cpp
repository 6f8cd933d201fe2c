#include "game/stages/GarbageScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/RandomGenerator.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using testing_support::childSpritesShowing;

class GarbageSceneTest : public testing_support::StageFixture {
protected:
    // A fresh stage whose woman pauses as the seed draws.
    GarbageScene* enterGarbage(unsigned int seed) {
        tessera::RandomGenerator::shared().reseed(seed);
        return enterStage<GarbageScene>(kStageGarbage);
    }

    // Her pause after walking in: a fraction and 0 to 2 whole seconds.
    static double pauseOf(unsigned int seed) {
        tessera::RandomGenerator generator(seed);
        const double fraction =
            generator.draw() / (static_cast<double>(tessera::RandomGenerator::kLargestValue) + 1.0);
        return fraction + generator.draw() % 3;
    }

    // The stage frame of the toss, the act counting from the frame after.
    int64_t waitForTheToss() {
        EXPECT_TRUE(runUntil([&] { return !acts().empty(); }, 500));
        return acts().empty() ? -1 : acts()[0].frame - entered - 1;
    }
};

// A thread that draws rand() without end, as a library's own thread may,
// from its making to its end.
class RandDrawingThread {
public:
    RandDrawingThread()
        : _thread([this] {
              while (!_stop.load()) {
                  std::rand();
              }
          }) {}
    ~RandDrawingThread() {
        _stop.store(true);
        _thread.join();
    }
    RandDrawingThread(const RandDrawingThread&) = delete;
    RandDrawingThread& operator=(const RandDrawingThread&) = delete;

private:
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

class GarbageLayoutTest : public testing_support::OnStageScreen<GarbageSceneTest> {};

TEST_P(GarbageLayoutTest, TheWomanAndHerCanWaitOffTheScreenWhileTwoWalkersCarryTheirBagsPastThePoster) {
    GarbageScene* stage = enterGarbage(1);
    ASSERT_NE(stage, nullptr);

    // In the order of drawing: the poster, the woman, her can, the walkers.
    const std::vector<tessera::Node*> content = testing_support::picturesWithLocalZ(stage, 0);
    ASSERT_EQ(content.size(), 5u);
    EXPECT_EQ(content[0], stage->getPoster());
    EXPECT_EQ(content[1], stage->getWoman());
    EXPECT_EQ(content[2], stage->getCan());
    EXPECT_EQ(content[3], stage->getWalker(2));
    EXPECT_EQ(content[4], stage->getWalker(1));

    EXPECT_TRUE(testing_support::showsPicture(stage->getPoster(), "gabbagePoster.png"));
    EXPECT_TRUE(stage->getPoster()->getPosition().equals(tessera::Vec2(middle() - 200.0f, 420.0f)));
    Chara* woman = stage->getWoman();
    EXPECT_EQ(woman->getImageName(), "okan.png");
    EXPECT_TRUE(woman->isCulprit());
    EXPECT_EQ(woman->getTag(), 3);
    EXPECT_TRUE(woman->getPosition().equals(tessera::Vec2::ZERO));
    EXPECT_TRUE(woman->getSprite()->getPosition().equals(tessera::Vec2(middle() + 1300.0f, 320.0f)));
    EXPECT_TRUE(testing_support::showsPicture(stage->getCan(), "akikan.png"));
    EXPECT_TRUE(stage->getCan()->getPosition().equals(tessera::Vec2(middle() + 1363.0f, 190.0f)));

    struct Walker {
        int tag;
        const char* image;
        tessera::Vec2 place;
        float scale;
        tessera::Vec2 bag;
    };
    const Walker walkers[] = {
        {2, "tantei01.png", tessera::Vec2(middle() + 1000.0f, 245.0f), 1.2f, tessera::Vec2(145.0f, 40.0f)},
        {1, "left_person.png", tessera::Vec2(middle() - 1000.0f, 240.0f), 1.0f, tessera::Vec2(22.0f, 58.0f)},
    };
    for (const Walker& expected : walkers) {
        SCOPED_TRACE(expected.image);
        Chara* walker = stage->getWalker(expected.tag);
        ASSERT_NE(walker, nullptr);
        EXPECT_EQ(walker->getImageName(), expected.image);
        EXPECT_FALSE(walker->isCulprit());
        EXPECT_TRUE(walker->getPosition().equals(expected.place));
        EXPECT_EQ(walker->getScaleX(), expected.scale);
        EXPECT_EQ(walker->getScaleY(), expected.scale);
        tessera::Node* bag = walker->getSprite()->getChildByTag(1000);
        ASSERT_NE(bag, nullptr);
        EXPECT_TRUE(testing_support::showsPicture(dynamic_cast<tessera::Sprite*>(bag), "gabage.png"));
        EXPECT_TRUE(bag->getPosition().equals(expected.bag));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GarbageLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(GarbageSceneTest, TheWalkersGoBackAndForthTurningAboutAtEachEndOfTheirWay) {
    GarbageScene* stage = enterGarbage(1);
    Chara* detective = stage->getWalker(2);
    Chara* carrier = stage->getWalker(1);

    // The carrier walks 2000 to the right in 7 s, the detective 2000 to the
    // left in 8 s, and each turns as it gets there (and has set off back by
    // the frame's end).
    const int64_t carrierTurns = firstStageFrameWhen([&] { return carrier->getScaleX() < 0.0f; }, 500);
    EXPECT_NEAR(carrierTurns, 421, 2);
    EXPECT_NEAR(carrier->getPosition().x, 1568.0f, 10.0f);
    EXPECT_EQ(carrier->getScaleX(), -1.0f);
    const int64_t detectiveTurns = firstStageFrameWhen([&] { return detective->getScaleX() < 0.0f; }, 500);
    EXPECT_NEAR(detectiveTurns, 481, 2);
    EXPECT_NEAR(detective->getPosition().x, -432.0f, 10.0f);
    EXPECT_EQ(detective->getScaleX(), -1.2f);
    // And back again.
    EXPECT_NEAR(firstStageFrameWhen([&] { return carrier->getScaleX() > 0.0f; }, 500), 841, 3);
    EXPECT_NEAR(carrier->getPosition().x, -432.0f, 10.0f);
    EXPECT_EQ(carrier->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(detective->getPosition().y, 245.0f);
}

TEST_F(GarbageSceneTest, TheWomanWalksInWithHerCanPausesAndTossesItAtThePosterWhichStartsTheAct) {
    const unsigned int seeds[] = {1, 2, 5};
    for (unsigned int seed : seeds) {
        const double pause = pauseOf(seed);
        SCOPED_TRACE(pause);
        audio.calls.clear();
        GarbageScene* stage = enterGarbage(seed);
        Chara* woman = stage->getWoman();
        tessera::Sprite* can = stage->getCan();
        const size_t actsBefore = acts().size();

        // From 1 s to 4 s in, 1000 to the left, the can with her.
        runUntilStageFrame(60);
        EXPECT_FLOAT_EQ(woman->getPosition().x, 0.0f);
        const int64_t arrives = firstStageFrameWhen([&] { return woman->getPosition().x == -1000.0f; });
        EXPECT_NEAR(arrives, 241, 2);
        EXPECT_TRUE(can->getPosition().equals(tessera::Vec2(931.0f, 190.0f)));

        ASSERT_TRUE(runUntil([&] { return acts().size() > actsBefore; }, 300));
        const int64_t tossed = acts().back().frame - entered - 1;
        EXPECT_GE(static_cast<double>(tossed), (4.0 + pause) * 60.0);
        EXPECT_LE(static_cast<double>(tossed), (4.0 + pause) * 60.0 + 3.0);
        EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
        // The can flies up and lands below the poster in 0.6 s, and clanks.
        const tessera::Vec2 landing = stage->getPoster()->getPosition() + tessera::Vec2(-20.0f, -190.0f);
        EXPECT_GT(firstStageFrameWhen([&] { return can->getPosition().y > 300.0f; }, 40) - tossed, 0);
        const int64_t landed = firstStageFrameWhen([&] { return can->getPosition().equals(landing); }, 40);
        EXPECT_NEAR(landed - tossed, 36, 2);
        EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect b.aif"}));
        EXPECT_TRUE(woman->getPosition().equals(tessera::Vec2(-1000.0f, 0.0f)));
    }
}

// The stage draws from the game's own generator: a thread drawing rand()
// beside it takes none of its numbers.
TEST_F(GarbageSceneTest, TheWomanPausesAsTheSeedDrawsWhileAnotherThreadDrawsRand) {
    const RandDrawingThread drawer;
    const unsigned int seeds[] = {1, 2, 5};
    for (unsigned int seed : seeds) {
        const double pause = pauseOf(seed);
        SCOPED_TRACE(pause);
        const size_t actsBefore = acts().size();
        enterGarbage(seed);
        ASSERT_TRUE(runUntil([&] { return acts().size() > actsBefore; }, 500));
        const int64_t tossed = acts().back().frame - entered - 1;
        EXPECT_GE(static_cast<double>(tossed), (4.0 + pause) * 60.0);
        EXPECT_LE(static_cast<double>(tossed), (4.0 + pause) * 60.0 + 3.0);
    }
}

// The window closes 2 s after the toss: the counter stops, every listener
// goes, the home button's and the player's own included, and nothing
// answers a touch until the time limit ends the stage 10 s after the toss.
// The stage's end then finds its own listener gone already.
TEST_F(GarbageSceneTest, TwoSecondsAfterTheTossNoTouchIsTakenUntilTheLimitEndsTheStageWithTheCounterStopped) {
    GarbageScene* stage = enterGarbage(1);
    tessera::EventDispatcher* dispatcher = director->getEventDispatcher();
    auto* otherListener = tessera::EventListenerTouchOneByOne::create();
    otherListener->onTouchBegan = [](tessera::Touch*, tessera::Event*) { return true; };
    otherListener->retain();
    dispatcher->addEventListenerWithFixedPriority(otherListener, 1);
    const int64_t tossed = waitForTheToss();
    ASSERT_NE(stage->getTouchListener(), nullptr);

    const int64_t closed = firstStageFrameWhen([&] { return !otherListener->isRegistered(); }, 200);
    EXPECT_NEAR(closed - tossed, 120, 2);
    EXPECT_EQ(stage->getFrameCounter(), 118);
    EXPECT_EQ(stage->getTouchListener(), nullptr);
    otherListener->release();

    touch(stage->getWoman());
    touchDown(homeButtonPoint());
    runFrame();
    touchUp(homeButtonPoint());
    runFrames(60);
    EXPECT_EQ(stage->getFrameCounter(), 118);
    EXPECT_TRUE(knocks().empty());
    EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    EXPECT_TRUE(loggedEvents("home").empty());
    EXPECT_TRUE(ranks().empty());
    EXPECT_EQ(running<GarbageScene>(), stage);

    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 600));
    EXPECT_NEAR(stageFrames() - tossed, 600, 2);
    EXPECT_EQ(ranks()[0].text("rank"), "D");
    EXPECT_EQ(ranks()[0].number("frames"), 118);

    // The next card takes touches again.
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 300));
    runFrame();
    tap(tessera::Vec2(568.0f, 320.0f));
    EXPECT_EQ(director->getScheduler()->getTimeScale(), 3.0f);
}

TEST_F(GarbageSceneTest, TheWomanTouchedBeforeTheTossStillTossesTheCanWhileTheStageEnds) {
    GarbageScene* stage = enterGarbage(1);
    runUntilStageFrame(220);
    touch(stage->getWoman());
    expectRankEAndOneKnock(kStageGarbage);
    const int64_t ended = stageFrames();

    const int64_t tossed = waitForTheToss();
    EXPECT_GT(tossed, ended);
    EXPECT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 300));
    EXPECT_NEAR(stageFrames() - ended, 271, 2);
    EXPECT_EQ(ranks().size(), 1u);
}

}  // namespace
