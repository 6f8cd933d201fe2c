#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/stages/BusScene.h"
#include "game/stages/GateScene.h"
#include "game/stages/HeroScene.h"
#include "game/stages/HinaScene.h"
#include "support/game/StageFixture.h"

namespace {

using testing_support::LoggedEvent;

// The characters of a running stage other than its culprit that can be
// touched once the stage has run its frames for it.
struct Bystanders {
    int64_t readyFrame;
    std::vector<Chara*> (*of)(AbstractScene* stage);
};

// Those among the stage's characters tagged first to last.
std::vector<Chara*> notCulprits(const std::vector<Chara*>& charas) {
    std::vector<Chara*> found;
    for (Chara* chara : charas) {
        if (!chara->isCulprit()) {
            found.push_back(chara);
        }
    }
    return found;
}

// The queue from its back, once it has formed.
std::vector<Chara*> queue(AbstractScene* stage) {
    auto* bus = static_cast<BusScene*>(stage);
    return {bus->getQueuePerson(4), bus->getQueuePerson(3), bus->getQueuePerson(2), bus->getQueuePerson(1)};
}

std::vector<Chara*> spectators(AbstractScene* stage) {
    std::vector<Chara*> seated;
    for (int tag = 0; tag < 10; ++tag) {
        seated.push_back(static_cast<Chara*>(stage->getChildByTag(tag)));
    }
    return notCulprits(seated);
}

// The first passenger, a ticket holder at the reader.
std::vector<Chara*> firstPassenger(AbstractScene* stage) {
    return {static_cast<GateScene*>(stage)->getPassenger()};
}

std::vector<Chara*> monsters(AbstractScene* stage) {
    std::vector<Chara*> found;
    for (int tag = 1; tag <= 8; ++tag) {
        found.push_back(static_cast<HeroScene*>(stage)->getMonster(tag));
    }
    return notCulprits(found);
}

std::vector<Chara*> chicksAndParent(AbstractScene* stage) {
    auto* hina = static_cast<HinaScene*>(stage);
    std::vector<Chara*> found;
    for (int tag = 1; tag <= 5; ++tag) {
        found.push_back(hina->getChick(tag));
    }
    found.push_back(hina->getParentBird());
    return notCulprits(found);
}

struct FirstCourseStage {
    kStage stage;
    const char* layer;
    Bystanders bystanders;
};

const FirstCourseStage kFirstCourse[kStagesPerCourse] = {
    {kStageBus, "BusScene", {100, queue}},           {kStageTheatre, "TheatreScene", {10, spectators}},
    {kStageGate, "GateScene", {40, firstPassenger}}, {kStageHero, "HeroScene", {100, monsters}},
    {kStageHina, "HinaScene", {0, chicksAndParent}},
};

// How the player plays a stage: bystanders knocked away first, then the
// culprit touched that many frames into the act.
struct Play {
    int bystanders;
    int reaction;
};

// The first course played from the title, as its course button starts it,
// with the game's own stages, to its result screen.
class FirstCourseTest : public testing_support::StageFixture {
protected:
    void playCourse(const Play (&plays)[kStagesPerCourse]) {
        startCourse(0);
        for (int index = 0; index < kStagesPerCourse; ++index) {
            SCOPED_TRACE(kFirstCourse[index].layer);
            ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
            ASSERT_TRUE(runUntil([&] { return runningLayer() == kFirstCourse[index].layer; }, 400));
            entered = frame();
            playStage(kFirstCourse[index].bystanders, plays[index]);
        }
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));
    }

    void playStage(const Bystanders& bystanders, const Play& play) {
        runUntilStageFrame(bystanders.readyFrame);
        const std::vector<Chara*> standing = bystanders.of(runningStage());
        ASSERT_LE(play.bystanders, static_cast<int>(standing.size()));
        for (int index = 0; index < play.bystanders; ++index) {
            touch(standing[index]);
        }
        ASSERT_TRUE(runUntilCounterReads(play.reaction));
        touch(culprit());
    }

    std::vector<std::string> sceneLayers() const {
        std::vector<std::string> layers;
        for (const LoggedEvent& scene : loggedEvents("scene")) {
            layers.push_back(scene.text("layer"));
        }
        return layers;
    }

    std::vector<std::string> unlockedCourses() const {
        std::vector<std::string> keys;
        for (const LoggedEvent& unlock : loggedEvents("unlock")) {
            if (unlock.text("key").rfind("has_stage_", 0) != 0) {
                keys.push_back(unlock.text("key"));
            }
        }
        return keys;
    }
};

TEST_F(FirstCourseTest, ItsFiveStagesPlayInTurnAndTheirPointsGradeTheCourseWhichUnlocksTheSecondOnGradeFive) {
    ASSERT_FALSE(AppDelegate::isLevelUnlocked(1));
    // S, A, B, C and S: 95 points. A queue person knocked, the hero knocked
    // by the monster and the five culprits make seven knocks.
    playCourse({{1, 10}, {0, 30}, {0, 50}, {0, 70}, {0, 5}});

    EXPECT_EQ(sceneLayers(),
              std::vector<std::string>({"TitleScene", "WhiteTransScene", "BusScene", "WhiteTransScene",
                                        "TheatreScene", "WhiteTransScene", "GateScene", "WhiteTransScene",
                                        "HeroScene", "WhiteTransScene", "HinaScene", "ResultScene"}));
    std::vector<std::string> ranks;
    std::vector<int64_t> rankedStages;
    for (const LoggedEvent& rank : this->ranks()) {
        ranks.push_back(rank.text("rank"));
        rankedStages.push_back(rank.number("stage"));
    }
    EXPECT_EQ(ranks, std::vector<std::string>({"S", "A", "B", "C", "S"}));
    EXPECT_EQ(rankedStages, std::vector<int64_t>({1227, 1229, 1236, 1233, 1242}));
    EXPECT_EQ(acts().size(), 5u);

    const std::vector<LoggedEvent> grades = loggedEvents("grade");
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(grades[0].number("level"), 0);
    EXPECT_EQ(grades[0].number("score"), 95);
    EXPECT_EQ(grades[0].number("knocks"), 7);
    EXPECT_EQ(grades[0].number("grade"), 5);
    EXPECT_EQ(game.grade, 5);
    for (kStage cleared : {kStageBus, kStageTheatre, kStageGate, kStageHina}) {
        EXPECT_TRUE(AppDelegate::isStageCleared(cleared)) << cleared;
    }
    EXPECT_FALSE(AppDelegate::isStageCleared(kStageHero));
    EXPECT_EQ(unlockedCourses(), std::vector<std::string>({"has_1"}));
    EXPECT_TRUE(AppDelegate::isLevelUnlocked(1));
}

struct FirstCourseKnock {
    int chicksKnocked;
    int knocks;
    int grade;
    bool unlocks;
};

class FirstCourseKnockTest : public FirstCourseTest,
                             public ::testing::WithParamInterface<FirstCourseKnock> {};

// Every stage touched in its first 0.3 s: 125 points. With the hero and
// the culprits, 13 or 14 bystanders make 19 or 20 knocks.
TEST_P(FirstCourseKnockTest, TwentyKnocksGradeTheCourseZeroAndUnlockNothing) {
    playCourse({{3, 10}, {4, 10}, {1, 17}, {3, 10}, {GetParam().chicksKnocked, 10}});

    EXPECT_EQ(game.score, 125);
    EXPECT_EQ(game.knockCount, GetParam().knocks);
    EXPECT_EQ(static_cast<int>(knocks().size()), GetParam().knocks);
    EXPECT_EQ(game.grade, GetParam().grade);
    EXPECT_EQ(AppDelegate::isLevelUnlocked(1), GetParam().unlocks);
}

INSTANTIATE_TEST_SUITE_P(Knocks, FirstCourseKnockTest,
                         ::testing::Values(FirstCourseKnock{2, 19, 6, true},
                                           FirstCourseKnock{3, 20, 0, false}),
                         [](const ::testing::TestParamInfo<FirstCourseKnock>& info) {
                             return "Knocks" + std::to_string(info.param.knocks);
                         });

}  // namespace
