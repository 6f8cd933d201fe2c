/*
 * Exercises AppDelegate's stored settings, progress events, sound gating, course tables, scoring,
 * grading, launch and background handling through GameFixture. The fixture supplies the director,
 * the game object, an audio recorder, the event log and frame-stepping helpers. The settings test
 * fakes a restart by dropping both cached stores, so every value must come back from the plist
 * file. The launch test is parameterised over device profiles and checks the design resolution
 * each one gets.
 */
#include "game/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/CourseTable.h"
#include "host/storage/SettingsStore.h"
#include "support/game/GameFixture.h"
#include "support/game/TestStage.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/UserDefault.h"

namespace {

using testing_support::GameFixture;

class AppDelegateTest : public GameFixture {};

// One row of the settings table: the plist key, the value before any change, and a getter.
// Captureless lambdas convert to these plain function pointers, so rows can mix static methods and
// lambdas.
struct Setting {
    std::string key;
    bool defaultValue;
    bool (*get)();
    // Sets the setting away from its default.
    void (*change)();
};

// The game leaves the process and comes back: the settings are read afresh
// from their file.
void restart() {
    tessera::UserDefault::destroyInstance();
    host::SettingsStore::resetStandard();
}

TEST_F(AppDelegateTest, SettingsStartAtTheirDefaultsAndOutliveARestart) {
    // Sound, push and first launch default to true; unlocks, the kStageWakamono clear and the
    // all-complete flag default to false. Each key is the exact string searched for in the plist
    // later.
    const std::vector<Setting> settings = {
        {"sound", true, AppDelegate::isSoundOn, [] { AppDelegate::setSoundOn(false); }},
        {"push", true, AppDelegate::isPushOn, [] { AppDelegate::setPushOn(false); }},
        {"init", true, AppDelegate::isFirstLaunch, AppDelegate::clearFirstLaunch},
        {"has_1", false, [] { return AppDelegate::isLevelUnlocked(1); }, [] { AppDelegate::unlockLevel(1); }},
        {"has_2", false, [] { return AppDelegate::isLevelUnlocked(2); }, [] { AppDelegate::unlockLevel(2); }},
        {"has_stage_1241", false, [] { return AppDelegate::isStageCleared(kStageWakamono); },
         [] { AppDelegate::setStageCleared(kStageWakamono); }},
        {"stage_complate", false, AppDelegate::isAllComplete, AppDelegate::setAllComplete},
    };
    // Each getter is checked before its own setting changes, so a change that disturbed a later
    // row's default would fail that row.
    for (const Setting& setting : settings) {
        EXPECT_EQ(setting.get(), setting.defaultValue) << setting.key;
        setting.change();
    }
    // Level 0 and kStageBus are never touched, so they show that unlocks and clears are stored per
    // key.
    EXPECT_FALSE(AppDelegate::isLevelUnlocked(0));
    EXPECT_FALSE(AppDelegate::isStageCleared(kStageBus));

    restart();

    // `folder` comes from the fixture. The file is read whole, and each key must appear as a plist
    // <key> element, which proves the value reached disk and did not only survive in memory.
    std::ifstream file(folder + "/config/tessera/defaults.plist");
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const Setting& setting : settings) {
        EXPECT_EQ(setting.get(), !setting.defaultValue) << setting.key;
        EXPECT_NE(stored.find("<key>" + setting.key + "</key>"), std::string::npos) << setting.key;
    }
    EXPECT_FALSE(AppDelegate::isStageCleared(kStageBus));

    // Writing sound back to true and restarting again shows that a return to the default is
    // persisted too.
    AppDelegate::setSoundOn(true);
    restart();
    EXPECT_TRUE(AppDelegate::isSoundOn());
}

// Only the three progress calls log an "unlock" event, in call order; setSoundOn logs none.
// kStageHina's key is has_stage_1242.
TEST_F(AppDelegateTest, ProgressIsNotedInTheEventLogAsItIsStored) {
    AppDelegate::setStageCleared(kStageHina);
    AppDelegate::unlockLevel(2);
    AppDelegate::setAllComplete();
    AppDelegate::setSoundOn(false);

    std::vector<std::string> keys;
    for (const testing_support::LoggedEvent& event : loggedEvents("unlock")) {
        keys.push_back(event.text("key"));
    }
    EXPECT_EQ(keys, std::vector<std::string>({"has_stage_1242", "has_2", "stage_complate"}));
}

// With sound on, playEffect adds ".aif" to the name, and playBgm sets the music volume to 1 before
// playing; true selects "loop". With sound off nothing reaches the audio engine, not even the
// volume call, so the 0.25 set directly stays.
TEST_F(AppDelegateTest, EffectsAndMusicPlayOnlyWhileTheSoundIsOn) {
    AppDelegate::playEffect("click");
    AppDelegate::playBgm("hero.mp3", true);
    EXPECT_EQ(audio.calls, std::vector<std::string>({"playEffect click.aif", "setBackgroundMusicVolume 1",
                                                     "playBackgroundMusic hero.mp3 loop"}));

    audio.calls.clear();
    audio.musicVolume = 0.25f;
    AppDelegate::setSoundOn(false);
    AppDelegate::playEffect("b");
    AppDelegate::playBgm("town.mp3", false);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(audio.musicVolume, 0.25f);
}

// Levels 0 and 1 have their own courses; 2, 3 and -1 all get the same one. getLevelStages fills
// kStagesPerCourse ints into the caller's buffer and works on a standalone instance with no
// launch.
TEST_F(AppDelegateTest, EachLevelHasItsCourseOfFiveStagesInPlayingOrder) {
    const std::vector<std::pair<Level, std::vector<int>>> courses = {
        {0, {1227, 1229, 1236, 1233, 1242}},  {1, {1228, 1230, 1232, 1241, 1239}},
        {2, {1240, 1238, 1237, 1231, 1234}},  {3, {1240, 1238, 1237, 1231, 1234}},
        {-1, {1240, 1238, 1237, 1231, 1234}},
    };
    AppDelegate standalone;
    for (const auto& [level, expected] : courses) {
        std::vector<int> stages(kStagesPerCourse);
        standalone.getLevelStages(stages.data(), level);
        EXPECT_EQ(stages, expected) << "level " << level;
    }
}

// resetPlayState zeroes score, stage index and knocks but keeps level and grade, which are set
// just before it to prove that.
TEST_F(AppDelegateTest, PointsAndKnocksAddUpUntilThePlayStateIsReset) {
    game.addScore(25);
    game.addScore(10);
    game.addKnockCount();
    game.addKnockCount();
    game.stageIndex = 3;
    EXPECT_EQ(game.score, 35);
    EXPECT_EQ(game.knockCount, 2);

    game.level = 2;
    game.grade = 4;
    game.resetPlayState();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.grade, 4);
}

// At 125 points, 19 knocks grade 6 and 20 knocks grade 0, so the 20th knock is a cut-off. 70
// points with 5 knocks grades 4. Each computeGrade logs one "grade" event with its inputs and
// result.
TEST_F(AppDelegateTest, TheCourseIsGradedFromItsScoreAndKnocks) {
    const struct {
        int score;
        int knocks;
        int grade;
    } courses[] = {{125, 19, 6}, {125, 20, 0}, {70, 5, 4}};
    for (const auto& course : courses) {
        game.score = course.score;
        game.knockCount = course.knocks;
        game.computeGrade();
        EXPECT_EQ(game.grade, course.grade) << course.score << " points, " << course.knocks << " knocks";
    }
    const std::vector<testing_support::LoggedEvent> grades = loggedEvents("grade");
    ASSERT_EQ(grades.size(), 3u);
    EXPECT_EQ(grades[1].number("score"), 125);
    EXPECT_EQ(grades[1].number("knocks"), 20);
    EXPECT_EQ(grades[1].number("grade"), 0);
}

// The fixture starts with no OpenGL view; launching must then return false and leave no scene
// running.
TEST_F(AppDelegateTest, WithoutAViewTheLaunchFailsAndRunsNoScene) {
    ASSERT_EQ(director->getOpenGLView(), nullptr);

    EXPECT_FALSE(game.applicationDidFinishLaunching());

    EXPECT_EQ(director->getRunningScene(), nullptr);
}

struct LaunchCase {
    host::DeviceProfile device;
    float designWidth;
};

class AppDelegateLaunchTest : public GameFixture, public ::testing::WithParamInterface<LaunchCase> {};

// Play state and the update and promo flags are dirtied first, so the checks show that launching
// resets them. After one frame the title runs in 2D at 60 frames a second, with no stats and a
// design height of 640.
TEST_P(AppDelegateLaunchTest, LaunchesTheTitleAtTheDesignResolutionOfTheScreen) {
    game.score = 50;
    game.stageIndex = 5;
    game.knockCount = 7;
    game.updateRequired = true;
    game.promoEnabled = true;

    launch(GetParam().device);
    runFrame();

    const tessera::Size design = director->getOpenGLView()->getDesignResolutionSize();
    EXPECT_EQ(design.width, GetParam().designWidth);
    EXPECT_EQ(design.height, 640.0f);
    EXPECT_EQ(director->getWinSize().width, GetParam().designWidth);
    EXPECT_EQ(director->getProjection(), tessera::Director::Projection::_2D);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(runningLayer(), "TitleScene");
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.stageIndex, 0);
    EXPECT_EQ(game.knockCount, 0);
    EXPECT_FALSE(game.updateRequired);
    EXPECT_FALSE(game.promoEnabled);
}

// A pad whose screen would give a phone the smaller design.
host::DeviceProfile pad() {
    host::DeviceProfile profile;
    profile.name = "pad";
    profile.screenBounds = host::Size{960.0f, 640.0f};
    profile.idiom = host::UserInterfaceIdiom::Pad;
    return profile;
}

// The 4-inch phone gets 1136 and the 3.5-inch phone 960. A pad whose 960 x 640 bounds match the
// short phone still gets 1136. The lambda turns each case into a readable test name.
INSTANTIATE_TEST_SUITE_P(Screens, AppDelegateLaunchTest,
                         ::testing::Values(LaunchCase{host::DeviceProfile::fourInchPhone(), 1136.0f},
                                           LaunchCase{host::DeviceProfile::threeAndAHalfInchPhone(), 960.0f},
                                           LaunchCase{pad(), 1136.0f}),
                         [](const ::testing::TestParamInfo<LaunchCase>& info) {
                             return std::string(info.param.device.name == "pad"    ? "Pad"
                                                : info.param.designWidth == 960.0f ? "ShortPhone"
                                                                                   : "LongPhone");
                         });

TEST_F(AppDelegateTest, LeavingStopsTheFramesAndPausesTheMusicAndComingBackResumesBoth) {
    // The launch script sends the app to the background at 10 and back at 20. After 12 frames the
    // music has paused once.
    launch(host::DeviceProfile::fourInchPhone(), "10 enter-background\n20 enter-foreground\n");
    runFrames(12);
    const unsigned int drawnBeforeLeaving = director->getTotalFrames();
    EXPECT_EQ(audio.callsStartingWith("pause"), std::vector<std::string>({"pauseBackgroundMusic"}));
    EXPECT_TRUE(audio.callsStartingWith("resume").empty());

    // Frames stepped while away draw nothing, so the total frame count stays put.
    runFrames(7);
    EXPECT_EQ(director->getTotalFrames(), drawnBeforeLeaving);

    // Five more frames pass the return at 20; drawing resumes and the music resumes once.
    runFrames(5);
    EXPECT_GT(director->getTotalFrames(), drawnBeforeLeaving);
    EXPECT_EQ(audio.callsStartingWith("resume"), std::vector<std::string>({"resumeBackgroundMusic"}));
}

}  // namespace
