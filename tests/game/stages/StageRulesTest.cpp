#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/stages/AppReviewScene.h"
#include "game/stages/BusScene.h"
#include "game/stages/GarbageScene.h"
#include "game/stages/GateScene.h"
#include "game/stages/GattaiScene.h"
#include "game/stages/HeroScene.h"
#include "game/stages/HinaScene.h"
#include "game/stages/RPGScene.h"
#include "game/stages/SilverScene.h"
#include "game/stages/TissueScene.h"
#include "game/stages/ToiletScene.h"
#include "game/stages/TrainScene.h"
#include "support/game/StageFixture.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/RandomGenerator.h"

namespace {

using testing_support::LoggedEvent;

// What every stage does the same way, one row a stage: its culprit touched
// before the act or some frames into it, its time limit, a bystander knocked.
struct StageRules {
    const char* name;
    kStage stage;
    // A character of the running stage that is not the culprit, and the
    // stage frame after which it is touched.
    Chara* (*bystander)(AbstractScene* stage);
    int64_t bystanderFrame;
    // The stage frame after which the culprit is touched before its act; -1
    // where rank E cannot occur, or not at one set frame (the stage's own
    // tests catch it then).
    int64_t earlyFrame;
    // What the counter reads when the time limit (or whatever else ends a
    // stage left alone) ends the stage.
    int limitCount;
    // Where the culprit is touched, when not in its middle: another character
    // may pass in front of it there.
    tessera::Vec2 (*culpritPoint)(Chara* culprit) = nullptr;
    // Frames from the act to the time limit, where the counter stops before
    // it; 0 where it counts to the end.
    int64_t framesToLimit = 0;
    // The random numbers seeded with this once the stage has entered, where
    // its act comes by chance; 0 leaves them as they are.
    unsigned int seed = 0;
};

Chara* lastInTheQueue(AbstractScene* stage) {
    return static_cast<BusScene*>(stage)->getQueuePerson(4);
}

// The spectators are tagged 0 to 9 from the left.
Chara* spectatorRightOfTheCulprit(AbstractScene* stage) {
    for (int tag = 0; tag < 10; ++tag) {
        if (static_cast<Chara*>(stage->getChildByTag(tag))->isCulprit()) {
            return static_cast<Chara*>(stage->getChildByTag((tag + 1) % 10));
        }
    }
    return nullptr;
}

// The first passenger always holds a ticket.
Chara* firstPassenger(AbstractScene* stage) {
    return static_cast<GateScene*>(stage)->getPassenger();
}

// The monsters are tagged 1 to 8.
Chara* monsterAfterTheCulprit(AbstractScene* stage) {
    auto* hero = static_cast<HeroScene*>(stage);
    for (int tag = 1; tag <= 8; ++tag) {
        if (hero->getMonster(tag)->isCulprit()) {
            return hero->getMonster(tag % 8 + 1);
        }
    }
    return nullptr;
}

Chara* parentBird(AbstractScene* stage) {
    return static_cast<HinaScene*>(stage)->getParentBird();
}

Chara* theBall(AbstractScene* stage) {
    return static_cast<Chara*>(stage->getChildByTag(11));
}

Chara* aDecoyComment(AbstractScene* stage) {
    tessera::Node* phone = static_cast<AppReviewScene*>(stage)->getLargePhone();
    for (int slot = 0; slot < 4; ++slot) {
        auto* comment = static_cast<Chara*>(phone->getChildByTag(slot));
        if (!comment->isCulprit()) {
            return comment;
        }
    }
    return nullptr;
}

// The panels are tagged 123 times their slot.
Chara* aDecoyPanel(AbstractScene* stage) {
    for (int slot = 1; slot <= 6; ++slot) {
        auto* panel = static_cast<Chara*>(stage->getChildByTag(123 * slot));
        if (!panel->isCulprit()) {
            return panel;
        }
    }
    return nullptr;
}

// Seat 0 is never the young man's.
Chara* theFirstSeated(AbstractScene* stage) {
    return static_cast<Chara*>(stage->getChildByTag(0));
}

// The woman passes in front of his middle as she comes to stand; never in
// front of his head.
tessera::Vec2 theYoungMansHead(Chara* youngMan) {
    return youngMan->convertToWorldSpace(youngMan->getSprite()->getPosition()) + tessera::Vec2(0.0f, 110.0f);
}

Chara* theFirstCarsFrontPassenger(AbstractScene* stage) {
    return static_cast<Chara*>(static_cast<TrainScene*>(stage)->getFirstCar()->getChildByTag(1));
}

Chara* passerByA(AbstractScene* stage) {
    return static_cast<TissueScene*>(stage)->getPasserByA();
}

Chara* carrierWithABag(AbstractScene* stage) {
    return static_cast<GarbageScene*>(stage)->getWalker(1);
}

Chara* frontOfTheQueue(AbstractScene* stage) {
    return static_cast<ToiletScene*>(stage)->getQueuer(1);
}

// The pacing man passes in front of her middle as she leaves; never in front
// of her head.
tessera::Vec2 herHead(Chara* woman) {
    return woman->convertToWorldSpace(woman->getSprite()->getPosition()) + tessera::Vec2(0.0f, 100.0f);
}

Chara* wingedMonster(AbstractScene* stage) {
    return static_cast<RPGScene*>(stage)->getFoe(1);
}

Chara* robotBody(AbstractScene* stage) {
    return static_cast<GattaiScene*>(stage)->getPart(0);
}

const StageRules kStages[] = {
    // The last in the queue has arrived by 1.6 s; the queue-jumper waits from
    // 2.6 s and pushes in 4.8 s in at the earliest.
    {"Bus", kStageBus, lastInTheQueue, 120, 179, 599},
    // The phone rings 3 s in at the earliest.
    {"Theatre", kStageTheatre, spectatorRightOfTheCulprit, 30, 60, 599},
    // The first passenger stands at the reader 0.6 to 0.8 s in; the counter
    // starts with the first watermelon, before anyone can touch it.
    {"Gate", kStageGate, firstPassenger, 40, -1, 599},
    // The monsters have all landed by 1.6 s; the culprit attacks 4.8 s in.
    {"Hero", kStageHero, monsterAfterTheCulprit, 120, 180, 599},
    // The counter starts at entry: only a touch in the stage's first frames
    // finds it before its first count.
    {"Hina", kStageHina, parentBird, 30, 0, 599},
    // The culprit is on the screen before he has taken his place only for a
    // few frames, which depend on his place in the row: SoccerSceneTest.
    {"Soccer", kStageSoccer, theBall, 30, -1, 599},
    // The comments are there from 1.8 s, the culprit's settled from 2.0 to
    // 2.6 s as its slot says (AppReviewSceneTest catches it sliding). The
    // limit runs from 1.8 s; the fixture's random numbers put the culprit in
    // slot 2, settled 37 frames later.
    {"AppReview", kStageReview, aDecoyComment, 180, -1, 562},
    // The panels show from 3.5 to 5.0 s, the culprit's at its place in the
    // shuffle: KindaichiSceneTest catches it as it shows.
    {"Kindaichi", kStageKindaichi, aDecoyPanel, 330, -1, 599},
    // He falls asleep 2.1 s in at the earliest.
    {"Silver", kStageWakamono, theFirstSeated, 30, 60, 599, theYoungMansHead},
    // The phoning passenger comes onto the screen just as the counter starts:
    // TrainSceneTest. The stage ends as his car leaves.
    {"Train", kStageJikochu, theFirstCarsFrontPassenger, 60, -1, 148},
    // The first passer-by walks in front of the man 2.3 s in at the
    // earliest; with the seed, she is refused on her first pass.
    {"Tissue", kStageTissue, passerByA, 120, 60, 300, nullptr, 0, 1},
    // The woman is on the screen from 3 s in and tosses her can 4 s in at
    // the earliest. 2 s later the counter stops; the limit ends the stage
    // 10 s after the toss.
    {"Garbage", kStageGarbage, carrierWithABag, 180, 200, 118, nullptr, 599},
    // The woman turns to leave 6 s in at the earliest.
    {"Toilet", kStageToilet, frontOfTheQueue, 30, 60, 180, herHead},
    // The battle comes 5.5 s in: a touch as it comes finds the demon lord
    // before his first count. The limit runs from the stage's entry.
    {"RPG", kStageRPG, wingedMonster, 340, 332, 267},
    // The robot assembles 7.5 s in, and its parts take touches from then on:
    // the first one finds the mushroom before its first count.
    {"Gattai", kStageGattai, robotBody, 460, 452, 599},
};

class StageRulesTest : public testing_support::StageFixture,
                       public ::testing::WithParamInterface<StageRules> {
protected:
    AbstractScene* enter() {
        AbstractScene* stage = enterStage(GetParam().stage);
        if (GetParam().seed != 0) {
            tessera::RandomGenerator::shared().reseed(GetParam().seed);
        }
        return stage;
    }

    void touchCulprit() {
        Chara* touched = culprit();
        touch(GetParam().culpritPoint != nullptr ? GetParam().culpritPoint(touched) : middleOf(touched));
    }
};

TEST_P(StageRulesTest, TheCulpritTouchedBeforeTheActGivesRankEWithNoPointsButAKnock) {
    if (GetParam().earlyFrame < 0) {
        GTEST_SKIP() << "rank E cannot occur in this stage at a set frame";
    }
    ASSERT_NE(enter(), nullptr);
    runUntilStageFrame(GetParam().earlyFrame);
    ASSERT_TRUE(acts().empty());
    ASSERT_NE(culprit(), nullptr);

    touchCulprit();

    expectRankEAndOneKnock(GetParam().stage);
}

struct ReactionCase {
    int frames;
    const char* rank;
    int points;
};

TEST_P(StageRulesTest, TheCulpritTouchedKFramesIntoTheActGetsTheRankOfK) {
    const ReactionCase cases[] = {
        {0, "S", 25}, {17, "S", 25}, {18, "A", 20}, {41, "A", 20}, {42, "B", 15}, {96, "D", 0},
    };
    for (const ReactionCase& reaction : cases) {
        SCOPED_TRACE(reaction.frames);
        AbstractScene* stage = enter();
        ASSERT_NE(stage, nullptr);
        const int scoreBefore = game.score;
        ASSERT_TRUE(runUntilCounterReads(reaction.frames));
        ASSERT_NE(culprit(), nullptr);

        touchCulprit();

        const LoggedEvent rank = ranks().back();
        EXPECT_EQ(rank.number("stage"), GetParam().stage);
        EXPECT_EQ(rank.number("frames"), reaction.frames);
        EXPECT_EQ(rank.frame - acts().back().frame, reaction.frames);
        EXPECT_EQ(rank.text("rank"), reaction.rank);
        EXPECT_EQ(rank.number("points"), reaction.points);
        EXPECT_EQ(game.score - scoreBefore, reaction.points);
        EXPECT_EQ(knocks().back().text("culprit"), "true");
        // The counter stops with the touch.
        runFrames(5);
        EXPECT_EQ(stage->getFrameCounter(), reaction.frames);
    }
    EXPECT_TRUE(AppDelegate::isStageCleared(GetParam().stage));
}

TEST_P(StageRulesTest, LeftAloneTheStageEndsWithRankDAtItsTimeLimit) {
    ASSERT_NE(enter(), nullptr);

    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 1500));

    const LoggedEvent rank = ranks()[0];
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(rank.text("rank"), "D");
    EXPECT_EQ(rank.number("frames"), GetParam().limitCount);
    // The counter counts every frame from the act on, but for the last one
    // where the stage ends before the count.
    const int64_t framesSinceAct = rank.frame - acts()[0].frame;
    const int64_t counted = GetParam().framesToLimit > 0 ? GetParam().framesToLimit : GetParam().limitCount;
    EXPECT_TRUE(framesSinceAct == counted || framesSinceAct == counted + 1) << framesSinceAct;
    EXPECT_EQ(rank.number("points"), 0);
    EXPECT_EQ(game.score, 0);
    for (const LoggedEvent& knock : knocks()) {
        EXPECT_EQ(knock.text("culprit"), "false");
    }
    EXPECT_FALSE(AppDelegate::isStageCleared(GetParam().stage));
    const std::vector<tessera::Sprite*> pictures = rankPictures();
    EXPECT_EQ(pictures.size(), 1u);
}

TEST_P(StageRulesTest, ABystanderTouchedIsKnockedOnceAndCountsOneKnockAndTheStageGoesOn) {
    AbstractScene* stage = enter();
    ASSERT_NE(stage, nullptr);
    runUntilStageFrame(GetParam().bystanderFrame);
    Chara* bystander = GetParam().bystander(stage);
    ASSERT_NE(bystander, nullptr);
    ASSERT_FALSE(bystander->isCulprit());
    const int knocksBefore = game.knockCount;
    const size_t knockEventsBefore = knocks().size();

    touch(bystander);
    // Again while it flies off.
    touch(bystander);

    EXPECT_TRUE(bystander->isKnocked());
    EXPECT_EQ(game.knockCount, knocksBefore + 1);
    ASSERT_EQ(knocks().size(), knockEventsBefore + 1);
    EXPECT_EQ(knocks().back().text("culprit"), "false");
    EXPECT_EQ(knocks().back().text("image"), bystander->getImageName());
    runFrames(40);
    // Its flight over; or, where a stage brings a knocked character back
    // once its flight is over, back.
    EXPECT_TRUE(bystander->isDone() || !bystander->isKnocked());
    EXPECT_EQ(runningStage(), stage);
    EXPECT_TRUE(ranks().empty());
}

// The logo only shows at a stage's end: without its picture every stage
// still plays to its end and hands over (the Train stage, which draws the
// logo above its cars, used to crash as it was built).
TEST_P(StageRulesTest, WithoutTheLogoPictureTheStageStillEndsAndHandsOver) {
    takeResourceAway("vorpin.png");
    AbstractScene* stage = enter();
    ASSERT_NE(stage, nullptr);

    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 1500));
    ASSERT_TRUE(runUntil([&] { return runningStage() != stage; }, 400));

    EXPECT_EQ(runningLayer(), "WhiteTransScene");
}

INSTANTIATE_TEST_SUITE_P(Stages, StageRulesTest, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<StageRules>& info) { return info.param.name; });

}  // namespace
