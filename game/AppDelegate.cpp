/*
 * Runs the game's launch and life-cycle hooks and the flow of a course. Launch fits the design
 * resolution, resets the play state, shows the title and asks the server for its version, and so
 * does every return to the foreground. A course goes from card to stage through stageCardScene and
 * nextStageScene, which walk `stages` by stageIndex and end at the graded result screen. Settings
 * and progress flags are booleans in UserDefault, each write flushed at once. Progress flags are
 * also noted in the event log.
 */
#include "game/AppDelegate.h"

#include <string>

#include "game/ApiCenter.h"
#include "game/CourseTable.h"
#include "game/NativeBridge.h"
#include "game/ResultScene.h"
#include "game/Scoring.h"
#include "game/TitleScene.h"
#include "game/WhiteTransScene.h"
#include "host/log/EventLog.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/TransitionFade.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/UserDefault.h"

namespace {

constexpr float kDesignHeight = 640.0f;
constexpr float kLongDesignWidth = 1136.0f;
// The 3.5-inch phone's screen.
constexpr float kShortDesignWidth = 960.0f;

constexpr float kBackToTitleSeconds = 1.0f;

constexpr const char* kSoundKey = "sound";
constexpr const char* kPushKey = "push";
constexpr const char* kFirstLaunchKey = "init";
constexpr const char* kAllCompleteKey = "stage_complate";

// Course 2 gives "has_2".
std::string levelKey(int course) {
    return "has_" + std::to_string(course);
}

// Stage 5 gives "has_stage_5".
std::string stageKey(kStage stage) {
    return "has_stage_" + std::to_string(static_cast<int>(stage));
}

// The default answers for a key that was never stored.
bool setting(const std::string& key, bool defaultValue) {
    return tessera::UserDefault::getInstance()->getBoolForKey(key.c_str(), defaultValue);
}

void storeSetting(const std::string& key, bool value) {
    tessera::UserDefault* defaults = tessera::UserDefault::getInstance();
    defaults->setBoolForKey(key.c_str(), value);
    defaults->flush();
}

// Effects are named without their extension.
std::string effectFile(const char* name) {
    return std::string(name) + ".aif";
}

// A flag of the player's progress, noted in the event log as it is set.
void unlock(const std::string& key) {
    storeSetting(key, true);
    host::EventLog::shared().add("unlock", {{"key", key}});
}

}  // namespace

// The whole game's course table; tests swap it through useCourseTable.
AppDelegate::AppDelegate() : _courseTable(&CourseTable::game()) {}

AppDelegate::~AppDelegate() = default;

AppDelegate* AppDelegate::getInstance() {
    return static_cast<AppDelegate*>(tessera::Application::getInstance());
}

bool AppDelegate::applicationDidFinishLaunching() {
    tessera::Director* director = tessera::Director::getInstance();
    tessera::GLView* view = director->getOpenGLView();
    if (view == nullptr) {
        tessera::log("AppDelegate: no GL view to launch the game in");
        return false;
    }
    updateRequired = false;
    promoEnabled = false;
    director->setDepthTest(false);
    director->setProjection(tessera::Director::Projection::_2D);

    const tessera::Size frame = view->getFrameSize();
    // Only an iPhone whose frame is 1136 in neither width nor height gets the 960-wide design. A
    // 1136x640 frame and every other platform keep 1136. SHOW_ALL keeps the whole design visible.
    const bool shortPhone = getTargetPlatform() == Platform::OS_IPHONE && frame.width != kLongDesignWidth &&
                            frame.height != kLongDesignWidth;
    view->setDesignResolutionSize(shortPhone ? kShortDesignWidth : kLongDesignWidth, kDesignHeight,
                                  tessera::ResolutionPolicy::SHOW_ALL);

    director->setDisplayStats(false);
    // Sixty frames a second, the rate the stages' frame counter counts in.
    director->setAnimationInterval(1.0 / 60);
    resetPlayState();
    director->runWithScene(TitleScene::createScene());
    // Asked for after the title is running, so the answer's flags reach the play state the title
    // reads.
    ApiCenter::getInstance()->getVersion();
    return true;
}

// Drawing and music stop together here and resume together on return to the foreground.
void AppDelegate::applicationDidEnterBackground() {
    tessera::Director::getInstance()->stopAnimation();
    TesseraAudio::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    tessera::Director::getInstance()->startAnimation();
    TesseraAudio::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    ApiCenter::getInstance()->getVersion();
}

tessera::Scene* AppDelegate::stageCardScene() {
    // Reread on every card, and nextStageScene reads `stages` as this leaves it, so a course's
    // first card must come before its first stage.
    stages = _courseTable->stagesOf(level);
    // Past the course's last stage, there is no card and the course goes straight on to the
    // result.
    if (stageIndex >= kStagesPerCourse) {
        return nextStageScene();
    }
    return WhiteTransScene::createScene(stages[stageIndex]);
}

tessera::Scene* AppDelegate::nextStageScene() {
    if (stageIndex >= kStagesPerCourse) {
        computeGrade();
        return ResultScene::createScene();
    }
    const kStage stage = stages[stageIndex];
    tessera::Scene* scene = _courseTable->createStageScene(stage);
    // Moved on before the null check, so a stage with no scene is skipped. With index 4 of 5 and
    // no scene, the index becomes 5 and the recursion returns the result screen.
    ++stageIndex;
    if (scene == nullptr) {
        tessera::log("AppDelegate: stage %d has no scene; going on to the next", static_cast<int>(stage));
        return nextStageScene();
    }
    return scene;
}

void AppDelegate::computeGrade() {
    // The grade comes from the score and the knock count, and the event log gets all four values.
    grade = gradeFor(score, knockCount);
    host::EventLog::shared().add(
        "grade", {{"level", level}, {"score", score}, {"knocks", knockCount}, {"grade", grade}});
}

void AppDelegate::getLevelStages(int stagesOut[kStagesPerCourse], Level course) const {
    const CourseStages& courseStages = _courseTable->stagesOf(course);
    for (int index = 0; index < kStagesPerCourse; ++index) {
        stagesOut[index] = courseStages[index];
    }
}

void AppDelegate::addScore(int points) {
    score += points;
}

void AppDelegate::addKnockCount() {
    knockCount += 1;
}

void AppDelegate::resetPlayState() {
    score = 0;
    stageIndex = 0;
    knockCount = 0;
}

void AppDelegate::backToTitle() {
    resetPlayState();
    // A new session number makes screens of the course just left see that they no longer belong,
    // so their pending callbacks do nothing.
    ++_session;
    host::EventLog::shared().add("home");
    tessera::Director::getInstance()->replaceScene(tessera::TransitionFade::create(
        kBackToTitleSeconds, TitleScene::createScene(), tessera::Color3B(255, 255, 255)));
}

void AppDelegate::playEffect(const char* name) {
    if (!isSoundOn()) {
        return;
    }
    // Played once, not looped, and only while the sound setting is on.
    TesseraAudio::SimpleAudioEngine::getInstance()->playEffect(effectFile(name).c_str(), false, 1.0f, 0.0f,
                                                               1.0f);
}

void AppDelegate::preloadEffect(const char* name) {
    TesseraAudio::SimpleAudioEngine::getInstance()->preloadEffect(effectFile(name).c_str());
}

void AppDelegate::unloadEffect(const char* name) {
    TesseraAudio::SimpleAudioEngine::getInstance()->unloadEffect(effectFile(name).c_str());
}

void AppDelegate::playBgm(const char* file, bool loop) {
    if (!isSoundOn()) {
        return;
    }
    TesseraAudio::SimpleAudioEngine* engine = TesseraAudio::SimpleAudioEngine::getInstance();
    // The volume goes back to full before every play, so a lowered volume does not carry over into
    // the next track.
    engine->setBackgroundMusicVolume(1.0f);
    engine->playBackgroundMusic(file, loop);
}

// Sound, push and first launch read as on until stored otherwise.
bool AppDelegate::isSoundOn() {
    return setting(kSoundKey, true);
}

void AppDelegate::setSoundOn(bool on) {
    storeSetting(kSoundKey, on);
}

bool AppDelegate::isPushOn() {
    return setting(kPushKey, true);
}

void AppDelegate::setPushOn(bool on) {
    storeSetting(kPushKey, on);
}

bool AppDelegate::isFirstLaunch() {
    return setting(kFirstLaunchKey, true);
}

void AppDelegate::clearFirstLaunch() {
    storeSetting(kFirstLaunchKey, false);
}

// Levels, stages and the all-complete flag read as off until unlocked, and only unlock ever sets
// them.
bool AppDelegate::isLevelUnlocked(int course) {
    return setting(levelKey(course), false);
}

void AppDelegate::unlockLevel(int course) {
    unlock(levelKey(course));
}

bool AppDelegate::isStageCleared(kStage stage) {
    return setting(stageKey(stage), false);
}

void AppDelegate::setStageCleared(kStage stage) {
    unlock(stageKey(stage));
}

bool AppDelegate::isAllComplete() {
    return setting(kAllCompleteKey, false);
}

void AppDelegate::setAllComplete() {
    unlock(kAllCompleteKey);
}

void AppDelegate::showWallAd() {
    NativeBridge::showWallAd();
}
