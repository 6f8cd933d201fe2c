#pragma once

#include "game/PlayState.h"
#include "tessera/2d/platform/ios/Application.h"

namespace tessera {
class Scene;
}

struct CourseTable;

// The game's application delegate, the one object of the game that lives as
// long as the process: it starts the engine side of the game, holds the play
// state of the course being played, picks the scene that follows a card or a
// stage, grades the course, and keeps the settings and the sound switch that
// every screen uses.
class AppDelegate : private tessera::Application, public PlayState {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The application instance.
    static AppDelegate* getInstance();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The card of the current stage; rewrites `stages` from `level` first.
    tessera::Scene* stageCardScene();
    // The current stage's scene, moving `stageIndex` on; once the course is
    // over, the result screen with the course graded.
    tessera::Scene* nextStageScene();
    void computeGrade();
    void getLevelStages(int stages[kStagesPerCourse], Level level) const;
    void addScore(int points);
    void addKnockCount();
    // Score, stage index and knock count back to 0.
    void resetPlayState();
    // Resets the play state and fades to the title.
    void backToTitle();

    // Every return to the title starts a new session. A screen made in an
    // earlier session belongs to a course the player has left, so nothing it
    // has pending may change the scene or the play state any more.
    unsigned int getSession() const { return _session; }

    // For tests: a course table of the stages built so far.
    void useCourseTable(const CourseTable& table) { _courseTable = &table; }

    // Plays the effect "name.aif" once; silent while the sound is off.
    static void playEffect(const char* name);
    // Loads the effect "name.aif" ahead of its first play, and lets it go.
    static void preloadEffect(const char* name);
    static void unloadEffect(const char* name);
    // Plays the music file at full volume; silent, the volume untouched, while
    // the sound is off.
    static void playBgm(const char* file, bool loop);

    static bool isSoundOn();
    static void setSoundOn(bool on);
    static bool isPushOn();
    static void setPushOn(bool on);
    static bool isFirstLaunch();
    static void clearFirstLaunch();
    static bool isLevelUnlocked(int course);
    static void unlockLevel(int course);
    static bool isStageCleared(kStage stage);
    static void setStageCleared(kStage stage);
    static bool isAllComplete();
    static void setAllComplete();

    static void showWallAd();

private:
    const CourseTable* _courseTable;
    unsigned int _session = 0;
};
