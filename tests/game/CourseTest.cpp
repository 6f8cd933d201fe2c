/*
 * Tests how a course moves from card to stage to result, using TestStage scenes, the game's logged
 * events and its score, knock count, grade and stage index. Each test starts from a launched title
 * that has run one frame. Other tests give the game their own CourseTable: one whose scene factory
 * returns null for some stages, which must be skipped, and one whose check says every stage must
 * have a scene, which must refuse to start any course. The remaining test sets level and stage
 * index directly and reads the card that comes up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/CourseTable.h"
#include "support/StdoutCapture.h"
#include "support/game/GameFixture.h"
#include "support/game/TestStage.h"

namespace {

using testing_support::LoggedEvent;
using testing_support::TestStage;

class CourseTest : public testing_support::GameFixture {
protected:
    // The base setup runs first; one frame after launch makes TitleScene the first logged scene
    // layer.
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        runFrame();
    }

    // The next card, then its stage.
    void waitForNextStage() {
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        ASSERT_TRUE(runUntil([&] { return runningLayer() == TestStage::kLayerName; }, 400));
    }

    // The running stage's culprit touched `frames` into the act, after
    // knocking away the first `bystanders` bystanders before it.
    void playStage(int frames, int bystanders) {
        // Needs a TestStage running; bystanders are tapped by index before the counter wait, then
        // the culprit once the counter reads exactly `frames`, within 200 frames.
        TestStage* stage = TestStage::running();
        ASSERT_NE(stage, nullptr);
        for (int index = 0; index < bystanders; ++index) {
            tap(stage->bystanderPoint(index));
        }
        ASSERT_TRUE(runUntil([&] { return stage->getFrameCounter() == frames; }, 200));
        tap(stage->culpritPoint());
    }

    std::vector<std::string> sceneLayers() const {
        std::vector<std::string> layers;
        for (const LoggedEvent& scene : loggedEvents("scene")) {
            layers.push_back(scene.text("layer"));
        }
        return layers;
    }
};

// No bystanders are touched, so the 5 knocks are the culprits alone; the ranks' points add up to
// 70 (25 + 20 + 15 + 10 + 0), which grades the course 4.
TEST_F(CourseTest, ACourseFlowsFromCardToCardAndEndsInItsGrade) {
    const int reactions[kStagesPerCourse] = {10, 20, 50, 70, 100};
    startCourse(0);
    for (int reaction : reactions) {
        waitForNextStage();
        playStage(reaction, 0);
    }
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));

    EXPECT_EQ(sceneLayers(),
              std::vector<std::string>({"TitleScene", "WhiteTransScene", TestStage::kLayerName,
                                        "WhiteTransScene", TestStage::kLayerName, "WhiteTransScene",
                                        TestStage::kLayerName, "WhiteTransScene", TestStage::kLayerName,
                                        "WhiteTransScene", TestStage::kLayerName, "ResultScene"}));
    std::vector<int64_t> cardStages;
    for (const LoggedEvent& card : loggedEvents("card")) {
        cardStages.push_back(card.number("stage"));
    }
    EXPECT_EQ(cardStages, std::vector<int64_t>({1227, 1229, 1236, 1233, 1242}));
    EXPECT_EQ(loggedEvents("act").size(), 5u);
    std::vector<std::string> ranks;
    for (const LoggedEvent& rank : loggedEvents("rank")) {
        ranks.push_back(rank.text("rank"));
    }
    EXPECT_EQ(ranks, std::vector<std::string>({"S", "A", "B", "C", "D"}));

    const std::vector<LoggedEvent> grades = loggedEvents("grade");
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(grades[0].number("score"), 70);
    EXPECT_EQ(grades[0].number("knocks"), 5);
    EXPECT_EQ(grades[0].number("grade"), 4);
    EXPECT_EQ(game.grade, 4);
    EXPECT_EQ(game.score, 70);
    EXPECT_EQ(game.knockCount, 5);
    EXPECT_EQ(game.stageIndex, kStagesPerCourse);
    // Only the stages ranked S, A or B count as cleared; the C and D stages do not.
    for (kStage cleared : {kStageBus, kStageTheatre, kStageGate}) {
        EXPECT_TRUE(AppDelegate::isStageCleared(cleared)) << cleared;
    }
    for (kStage notCleared : {kStageHero, kStageHina}) {
        EXPECT_FALSE(AppDelegate::isStageCleared(notCleared)) << notCleared;
    }

    // Asked again once the course is over, it stays over.
    ASSERT_NE(game.nextStageScene(), nullptr);
    EXPECT_EQ(game.stageIndex, kStagesPerCourse);
}

struct KnockCase {
    int bystandersOfLastStage;
    int knocks;
    int grade;
};

class CourseKnockTest : public CourseTest, public ::testing::WithParamInterface<KnockCase> {};

// Each stage is touched at frame 0 for 25 points, 125 in all; the first four stages add 3
// bystanders each, so 12, plus the last stage's bystanders, plus 5 culprits, gives 20 knocks
// (grade 0) or 19 (grade 6).
TEST_P(CourseKnockTest, TwentyKnocksGradeTheCourseZeroWhateverItsScore) {
    startCourse(2);
    for (int stage = 0; stage < kStagesPerCourse; ++stage) {
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        // The card is tapped before the stage is waited for.
        tap(tessera::Vec2(568.0f, 320.0f));
        ASSERT_TRUE(runUntil([&] { return runningLayer() == TestStage::kLayerName; }, 400));
        playStage(0, stage + 1 < kStagesPerCourse ? 3 : GetParam().bystandersOfLastStage);
    }
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "ResultScene"; }, 400));

    EXPECT_EQ(game.score, 125);
    EXPECT_EQ(game.knockCount, GetParam().knocks);
    EXPECT_EQ(game.grade, GetParam().grade);
    EXPECT_EQ(loggedEvents("knock").size(), static_cast<size_t>(GetParam().knocks));
}

INSTANTIATE_TEST_SUITE_P(Knocks, CourseKnockTest, ::testing::Values(KnockCase{3, 20, 0}, KnockCase{2, 19, 6}),
                         [](const ::testing::TestParamInfo<KnockCase>& info) {
                             // The suffixes become Knocks20 and Knocks19.
                             return "Knocks" + std::to_string(info.param.knocks);
                         });

// Stages that have no scene yet.
tessera::Scene* onlyTheBusAndTheHinaStages(kStage stage) {
    // Null for every stage except the bus stage and the hina stage.
    return stage == kStageBus || stage == kStageHina ? TestStage::createScene(stage) : nullptr;
}

TEST_F(CourseTest, AStageWithNoSceneIsPassedOver) {
    // Declared static so that the table has storage for the rest of the program.
    static const CourseTable table{
        {CourseTable::game().courses[0], CourseTable::game().courses[1], CourseTable::game().courses[2]},
        onlyTheBusAndTheHinaStages};
    game.useCourseTable(table);
    // Index 1 is the theatre stage, which has no scene here, so nextStageScene must skip the
    // theatre, gate and hero stages and return the hina stage, ending one past its index at
    // kStagesPerCourse.
    game.stageIndex = 1;
    game.stageCardScene();

    tessera::Scene* scene = game.nextStageScene();

    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(game.stageIndex, kStagesPerCourse);
    director->replaceScene(scene);
    runFrame();
    EXPECT_EQ(TestStage::running()->getStage(), kStageHina);
}

bool everyStageButTheHinaStage(kStage stage) {
    return stage != kStageHina;
}

// Where the table knows its stages all have scenes, one without is a fault
// of the program: no course starts, the first course no more than the others.
TEST_F(CourseTest, ATableThatMustHaveEveryStageRefusesToStartACourseWhenOneHasNoScene) {
    // The third member is the check that every stage has a scene; it fails only for the hina
    // stage, 1242.
    static const CourseTable table{
        {CourseTable::game().courses[0], CourseTable::game().courses[1], CourseTable::game().courses[2]},
        TestStage::createScene,
        everyStageButTheHinaStage};
    game.useCourseTable(table);
    // Level 2 is tried as well as level 0, and the message still names stage 1242, so refusing
    // depends on the whole table and not only on the course that was asked for.
    for (Level level : {2, 0}) {
        SCOPED_TRACE(level);
        testing_support::StdoutCapture output;
        game.level = level;
        game.stageIndex = 0;

        // A refused start returns null and leaves the stage index at 0.
        EXPECT_EQ(game.stageCardScene(), nullptr);

        EXPECT_NE(output.finish().find("CourseTable: stage 1242 has no scene; no course starts"),
                  std::string::npos);
        EXPECT_EQ(game.stageIndex, 0);
    }
    // Ten frames later the title is still running and no card has been logged.
    runFrames(10);
    EXPECT_EQ(runningLayer(), "TitleScene");
    EXPECT_TRUE(loggedEvents("card").empty());
}

TEST_F(CourseTest, TheCardOfTheCurrentStageComesFromTheCourseOfTheLevel) {
    // Level 7 plays course 2, whose fourth card (index 3) is the RPG stage; building the card does
    // not advance the stage index.
    game.level = 7;
    game.stageIndex = 3;
    director->replaceScene(game.stageCardScene());
    runFrame();

    EXPECT_EQ(game.stages, CourseTable::game().courses[2]);
    EXPECT_EQ(loggedEvents("card").back().number("stage"), kStageRPG);
    EXPECT_EQ(game.stageIndex, 3);
}

}  // namespace
