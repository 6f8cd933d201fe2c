/*
 * Drives the game's title and result screens from a test through taps and frame runs, building
 * longer routes such as the menu, the level page, the help pages and a whole course from small
 * steps. title() and result() read the running scene's first child afresh on each call, so a step
 * fetches its screen again after frames have run. Waiting steps assert on runUntil with a frame
 * limit, and buttons are found by the file their sprite shows rather than by fixed points.
 */
#include "support/game/ScreenFixture.h"

#include "game/ResultScene.h"
#include "game/TitleScene.h"
#include "support/game/ScreenPoints.h"
#include "support/game/TestStage.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"

namespace testing_support {

namespace {

// On the title page, away from its picture's buttons.
const tessera::Vec2 kBesideTheButtons(200.0f, 400.0f);

}  // namespace

void ScreenFixture::launchGame(bool firstLaunch) {
    if (!firstLaunch) {
        // The mark is cleared before launch so that the launched game reads this launch as not the
        // first one.
        AppDelegate::clearFirstLaunch();
    }
    launch();
    // One frame so that the first scene is running before the test looks at it.
    runFrame();
}

TitleScene* ScreenFixture::title() const {
    const tessera::Scene* scene = director->getRunningScene();
    // An empty or missing scene gives null before at(0) is reached.
    return scene == nullptr || scene->getChildrenCount() == 0
               ? nullptr
               : dynamic_cast<TitleScene*>(scene->getChildren().at(0));
}

ResultScene* ScreenFixture::result() const {
    const tessera::Scene* scene = director->getRunningScene();
    return scene == nullptr || scene->getChildrenCount() == 0
               ? nullptr
               : dynamic_cast<ResultScene*>(scene->getChildren().at(0));
}

void ScreenFixture::waitForTitlePage() {
    ASSERT_TRUE(runUntil(
        [&] { return title() != nullptr && title()->getState() == TitleScene::kStateTitleShown; }, 400));
}

void ScreenFixture::openMenu() {
    waitForTitlePage();
    // A tap away from the buttons is what moves the title from its shown state to kStateMenu,
    // checked right after the press's single frame.
    press(kBesideTheButtons);
    ASSERT_EQ(title()->getState(), TitleScene::kStateMenu);
    waitForPageSlide();
}

void ScreenFixture::waitForPageSlide() {
    // Allows the slide's 60 frames plus a margin of 5.
    ASSERT_TRUE(runUntil([&] { return !title()->isBusy(); }, kSlideFrames + 5));
}

void ScreenFixture::press(const tessera::Vec2& point) {
    tap(point);
    runFrame();
}

tessera::Vec2 ScreenFixture::pictureCentre(const std::string& fileName) {
    tessera::Node* screen = director->getRunningScene()->getChildren().at(0);
    tessera::Sprite* picture = pictureUnder(screen, fileName);
    EXPECT_NE(picture, nullptr) << fileName;
    // A missing picture fails the test yet still returns (-1, -1), so the caller keeps a point to
    // press.
    return picture != nullptr ? centreOf(picture) : tessera::Vec2(-1.0f, -1.0f);
}

void ScreenFixture::pressPicture(const std::string& fileName) {
    press(pictureCentre(fileName));
}

void ScreenFixture::openLevelPage() {
    pressPicture("btn_start.png");
    ASSERT_TRUE(runUntil([&] { return title()->getChildByTag(TitleScene::kTagLevelPage) != nullptr; }, 30));
    waitForPageSlide();
}

tessera::Node* ScreenFixture::helpPage(int page) const {
    // Help pages carry consecutive tags, so page 2 is the child tagged kTagFirstHelpPage + 2.
    return title()->getChildByTag(TitleScene::kTagFirstHelpPage + page);
}

void ScreenFixture::pressOnPage(int page, const char* fileName) {
    tessera::Sprite* button = pictureUnder(helpPage(page), fileName);
    ASSERT_NE(button, nullptr) << fileName << " on page " << page;
    press(centreOf(button));
}

void ScreenFixture::enterResult(Level level, int grade) {
    game.level = level;
    game.grade = grade;
    // Level, grade and stage index are all set before createScene, so the result scene is built
    // from them.
    game.stageIndex = kStagesPerCourse;
    director->replaceScene(ResultScene::createScene());
    runFrame();
    ASSERT_NE(result(), nullptr);
}

void ScreenFixture::playCourseAtRankS() {
    for (int stage = 0; stage < kStagesPerCourse; ++stage) {
        // Each stage begins behind its card, which reports its layer as WhiteTransScene; up to 400
        // frames are allowed for it to come.
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        // A tap runs the card three times faster.
        tap(tessera::Vec2(568.0f, 320.0f));
        ASSERT_TRUE(runUntil([&] { return TestStage::running() != nullptr; }, 400));
        TestStage* running = TestStage::running();
        // The touch lands when the counter reads 2, the timing the header gives for rank S.
        ASSERT_TRUE(runUntil([&] { return running->getFrameCounter() == 2; }, 200));
        tap(running->culpritPoint());
    }
}

}  // namespace testing_support
