/*
 * Launches the game and helps tests enter one stage, run it frame by frame and read what it
 * logged. entered records the frame after the stage's scene is put in place, and stageFrames,
 * runUntilStageFrame and firstStageFrameWhen all count from it, so enterStage must come before
 * them. _courses, set through useCourses and first pointed at the game's table by SetUp, is where
 * enterStage builds its scenes. playStages instead walks through stages as the running course
 * brings them, each one behind its card.
 */
#include "support/game/StageFixture.h"

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/RandomGenerator.h"

namespace testing_support {

namespace {

// Every rank picture searched for by rankPictures, in this order.
constexpr const char* kRankPictures[] = {"s1.png", "s2.png", "a1.png", "a2.png", "b1.png", "b2.png",
                                         "c1.png", "c2.png", "d1.png", "d2.png", "e.png"};

}  // namespace

void StageFixture::SetUp() {
    GameFixture::SetUp();
    useCourses(CourseTable::game());
    // device() is virtual, so a derived fixture can launch on another phone.
    launch(device());
    runFrame();
    // The title's own calls, which no stage test looks at.
    bridge.calls.clear();
    audio.calls.clear();
}

const host::DeviceProfile& StageFixture::device() const {
    return host::DeviceProfile::fourInchPhone();
}

void StageFixture::useCourses(const CourseTable& table) {
    _courses = &table;
    // Only the table's address is kept, so the table must outlive its use here; the game is handed
    // the same table, so both work from the same courses.
    game.useCourseTable(table);
}

AbstractScene* StageFixture::enterStage(kStage stage) {
    tessera::Scene* scene = _courses->createStageScene(stage);
    if (scene == nullptr) {
        ADD_FAILURE() << "stage " << stage << " has no scene";
        return nullptr;
    }
    director->replaceScene(scene);
    runFrame();
    // The frame is read after the entering frame has run, so stageFrames reads 0 right after
    // enterStage returns.
    entered = frame();
    AbstractScene* running = runningStage();
    EXPECT_NE(running, nullptr);
    return running;
}

void StageFixture::playStages(const std::vector<StagePlay>& plays) {
    for (const StagePlay& play : plays) {
        SCOPED_TRACE(play.layer);
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        // The card is touched at (568, 320), the middle of a 1136 by 640 layout, and then up to
        // 200 frames are allowed for a stage layer to replace it.
        touch(tessera::Vec2(568.0f, 320.0f));
        ASSERT_TRUE(
            runUntil([&] { return runningStage() != nullptr && runningLayer() != "WhiteTransScene"; }, 200));
        ASSERT_EQ(runningLayer(), play.layer);
        // A seed of 0 leaves the random generator as it is; any other seed is set after the stage
        // is up, so the stage's later draws come from a known seed.
        if (play.seed != 0) {
            tessera::RandomGenerator::shared().reseed(play.seed);
        }
        ASSERT_TRUE(runUntilCounterReads(play.frames));
        // The touch is shifted from the culprit's middle by play.above on the y axis.
        touch(middleOf(culprit()) + tessera::Vec2(0.0f, play.above));
        ASSERT_FALSE(ranks().empty());
        // Only the last rank logged is checked, the one this stage has just given.
        EXPECT_EQ(ranks().back().text("rank"), play.rank);
    }
}

std::vector<int64_t> StageFixture::cardStages() const {
    std::vector<int64_t> stages;
    for (const LoggedEvent& card : loggedEvents("card")) {
        stages.push_back(card.number("stage"));
    }
    return stages;
}

AbstractScene* StageFixture::runningStage() const {
    tessera::Scene* scene = director->getRunningScene();
    if (scene == nullptr || scene->getChildrenCount() == 0) {
        return nullptr;
    }
    // The stage layer is the scene's first child, and the cast gives null when that child is not a
    // stage.
    return dynamic_cast<AbstractScene*>(scene->getChildren().at(0));
}

void StageFixture::runUntilStageFrame(int64_t frames) {
    // Runs the difference between the target and the current stage frame: with entered 10, now 15
    // and a target of 20, it runs 15 frames; a target already passed gives a count of zero or
    // less.
    runFrames(static_cast<int>(entered + frames - frame()));
}

int64_t StageFixture::firstStageFrameWhen(const std::function<bool()>& done, int limit) {
    // Checking first returns the current frame, without running one, when the condition holds
    // already.
    if (!done()) {
        EXPECT_TRUE(runUntil(done, limit));
    }
    return stageFrames();
}

bool StageFixture::runUntilCounterReads(int frames, int limit) {
    AbstractScene* stage = runningStage();
    if (stage == nullptr) {
        return false;
    }
    // The stage may end meanwhile, and its layer go with its scene.
    const auto countedOrGone = [&] { return runningStage() != stage || stage->getFrameCounter() >= frames; };
    if (!countedOrGone()) {
        runUntil(countedOrGone, limit);
    }
    // True only when the same stage still runs and its counter is exactly frames; a counter that
    // jumped past it, or a stage that ended, gives false.
    return runningStage() == stage && stage->getFrameCounter() == frames;
}

tessera::Vec2 StageFixture::middleOf(Chara* chara) {
    // The sprite's position is mapped from the character's space, so a character placed through
    // its sprite rather than its node still gives its true middle.
    return chara->convertToWorldSpace(chara->getSprite()->getPosition());
}

Chara* StageFixture::culprit() const {
    AbstractScene* stage = runningStage();
    return stage != nullptr ? culpritUnder(stage) : nullptr;
}

void StageFixture::expectRankEAndOneKnock(kStage stage) const {
    const std::vector<LoggedEvent> logged = ranks();
    // The assertion stops the check before logged[0] is read when the count differs.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].text("rank"), "E");
    EXPECT_EQ(logged[0].number("frames"), -1);
    EXPECT_EQ(logged[0].number("points"), 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_FALSE(AppDelegate::isStageCleared(stage));
    EXPECT_EQ(game.knockCount, 1);
    const std::vector<LoggedEvent> knocked = knocks();
    ASSERT_EQ(knocked.size(), 1u);
    EXPECT_EQ(knocked[0].text("culprit"), "true");
}

std::vector<tessera::Sprite*> StageFixture::rankPictures() const {
    std::vector<tessera::Sprite*> found;
    AbstractScene* stage = runningStage();
    if (stage == nullptr) {
        return found;
    }
    for (const char* name : kRankPictures) {
        // Only the stage's direct children are searched, and the results are grouped by the
        // table's order of names rather than by drawing order.
        for (tessera::Sprite* sprite : childSpritesShowing(stage, name)) {
            found.push_back(sprite);
        }
    }
    return found;
}

}  // namespace testing_support
