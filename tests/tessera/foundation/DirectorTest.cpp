/*
 * Drives the Director tick by tick on EngineFixture's controllable clock and checks scene
 * switching, frame timing, pausing, stopping and ending. JournalScene writes every life-cycle call
 * of a plain scene or a transition into a shared vector, so tests can compare the exact order of
 * entries, exits and cleanups. recordUpdates captures each scheduler delta. runWithScene and
 * replaceScene take effect only on later steps: the first tick after a run draws nothing and the
 * next enters the scene. runFirstScene steps past both before clearing the journal, and
 * RecordingApplication collects the animation intervals the director passes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/TrackedRef.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TransitionScene.h"
#include "tessera/2d/platform/ios/Application.h"
#include "tessera/foundation/DisplayLinkDirector.h"
#include "tessera/foundation/PoolManager.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using testing_support::EngineFixture;

// Writes every life-cycle call it gets into a shared journal.
template <class Base>
class JournalScene : public Base {
public:
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* scene = new JournalScene(name, journal);
        return tessera::autoreleaseIfInitialised(scene, scene->init());
    }
    // A transition of one second into `inScene`.
    static JournalScene* createTransition(const std::string& name, std::vector<std::string>* journal,
                                          tessera::Scene* inScene) {
        auto* scene = new JournalScene(name, journal);
        // Same as create, but initialised as a one-second transition whose incoming scene is
        // inScene.
        return tessera::autoreleaseIfInitialised(scene, scene->initWithDuration(1.0f, inScene));
    }

    void onEnter() override {
        // Each override runs the base first and notes afterwards, so entries follow whatever the
        // base did. For example, a transition's onEnter enters its incoming scene first, giving
        // in.onEnter before fade.onEnter.
        Base::onEnter();
        note("onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        note("onExitTransitionDidStart");
    }
    void onExit() override {
        Base::onExit();
        note("onExit");
    }
    void cleanup() override {
        Base::cleanup();
        note("cleanup");
    }

private:
    JournalScene(const std::string& name, std::vector<std::string>* journal) : _name(name), _journal(journal) {}
    // Entries read name.call, e.g. old.onExit.
    void note(const char* call) { _journal->push_back(_name + "." + call); }

    std::string _name;
    // Not owned by the scene.
    std::vector<std::string>* _journal;
};

using PlainScene = JournalScene<tessera::Scene>;
using Transition = JournalScene<tessera::TransitionScene>;

class RecordingApplication : public tessera::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Keeps every interval passed on, in order, for the interval tests to compare.
    void setAnimationInterval(double seconds) override { intervals.push_back(seconds); }

    std::vector<double> intervals;
};

class DirectorTest : public EngineFixture {
protected:
    // Records the scheduler's deltas, i.e. the frames that updated.
    void recordUpdates() {
        // &updates doubles as the key under which the callback is scheduled.
        director->getScheduler()->schedulePerFrame([this](float dt) { updates.push_back(dt); }, &updates, 0, false);
    }

    // Runs `scene` as the first scene and steps past its zero-delta frame and
    // its entry.
    void runFirstScene(tessera::Scene* scene) {
        director->runWithScene(scene);
        // The first tick after runWithScene draws nothing, and the second enters the scene.
        step();
        step();
        // Drops the entry calls so each test sees only what follows.
        journal.clear();
    }

    std::vector<float> updates;
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, TheFirstTickAfterRunWithSceneDrawsNothingAndTheNextOneEntersTheScene) {
    recordUpdates();
    auto* scene = PlainScene::create("first", &journal);
    bool autoreleasedDestroyed = false;
    (new testing_support::TrackedRef(&autoreleasedDestroyed))->autorelease();

    director->runWithScene(scene);
    // This tick only clears the autorelease pool: no update runs, no scene is running and no frame
    // is counted.
    step();
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_TRUE(autoreleasedDestroyed) << "the pool is cleared even when the frame draws nothing";

    // Scheduled before the entering tick, so the journal shows the update running before the scene
    // enters.
    director->getScheduler()->schedulePerFrame([this](float) { journal.push_back("update"); }, &journal, 0, false);
    step();
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(journal, std::vector<std::string>({"update", "first.onEnter", "first.onEnterTransitionDidFinish"}));
    // Removed by its key, &journal.
    director->getScheduler()->unscheduleUpdate(&journal);
}

TEST_F(DirectorTest, DeltaTimeFollowsTheClockInSinglePrecision) {
    recordUpdates();
    director->startAnimation();
    step();  // the zero delta after a start

    // A step of 20000 microseconds gives 0.02.
    clock.advanceMicroseconds(20000);
    director->mainLoop();
    // The clock now reads 15000 past the start. The delta is 0 and no update runs, but this
    // reading becomes the last one.
    clock.advanceMicroseconds(-5000);
    director->mainLoop();
    clock.setFailing(true);
    clock.advanceMicroseconds(10000);
    // The failed read keeps 15000 as the last reading.
    director->mainLoop();
    clock.setFailing(false);
    // The clock now reads 25000, and 25000 - 15000 = 10000 microseconds gives 0.01.
    director->mainLoop();

    // The backwards step and the failed read give 0 and update nothing; the
    // failed read keeps the previous reading, so the last delta spans both.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_FLOAT_EQ(updates[0], 0.02f);
    EXPECT_FLOAT_EQ(updates[1], 0.01f);
}

TEST_F(DirectorTest, TicksGiveDeltasOfWholeMicrosecondsInSinglePrecision) {
    recordUpdates();
    director->startAnimation();
    step();
    steps(60);
    ASSERT_EQ(updates.size(), 60u);
    float sum = 0.0f;
    for (size_t index = 0; index < updates.size(); ++index) {
        // Seconds and microseconds are subtracted apart, as gettimeofday's fields.
        long tick = static_cast<long>(index) + 2;
        // Readings are whole microseconds at tick / 60 seconds. Tick 2 gives 33333 and 16666, a
        // delta of 16667; tick 4 gives 66666 and 50000, a delta of 16666.
        long now = tick * 1000000 / 60;
        long last = (tick - 1) * 1000000 / 60;
        // At tick 60 the seconds differ by 1 and the microseconds by -983333, and summing those in
        // float rounds differently from converting 16667 directly.
        float expected = static_cast<float>(now / 1000000 - last / 1000000) +
                         static_cast<float>(now % 1000000 - last % 1000000) / 1000000.0f;
        EXPECT_EQ(updates[index], expected) << "tick " << tick;
        sum += updates[index];
    }
    // Sixty float deltas of 16666 or 16667 us overshoot one second by a
    // rounding step; frame-exact timelines depend on exactly this sum.
    EXPECT_EQ(sum, 1.00000012f);
}

TEST_F(DirectorTest, AReplacementFromTheUpdateSwitchesScenesInTheSameFrame) {
    runFirstScene(PlainScene::create("old", &journal));
    auto* next = PlainScene::create("new", &journal);
    // The test keeps its own reference so next stays valid for the checks after the step, and
    // gives it back at the end.
    next->retain();
    director->getScheduler()->schedulePerFrame(
        [this, next](float) {
            director->replaceScene(next);
            // Unscheduled from inside its own callback, so the replacement happens only once.
            director->getScheduler()->unscheduleUpdate(&journal);
        },
        &journal, 0, false);

    // The update runs earlier in the same tick than the scene switch, so the new scene is already
    // running when step returns.
    step();

    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(journal, std::vector<std::string>({"old.onExitTransitionDidStart", "old.onExit", "old.cleanup",
                                                 "new.onEnter", "new.onEnterTransitionDidFinish"}));
    next->release();
}

TEST_F(DirectorTest, TwoReplacementsInOneFrameCleanUpTheFirstPendingScene) {
    runFirstScene(PlainScene::create("old", &journal));
    // The first pending scene is cleaned up as soon as the second replaces it, before the old
    // scene starts to exit.
    director->replaceScene(PlainScene::create("dropped", &journal));
    director->replaceScene(PlainScene::create("kept", &journal));
    step();
    EXPECT_EQ(journal, std::vector<std::string>({"dropped.cleanup", "old.onExitTransitionDidStart", "old.onExit",
                                                 "old.cleanup", "kept.onEnter",
                                                 "kept.onEnterTransitionDidFinish"}));
}

TEST_F(DirectorTest, ATransitionTakesOverTheExitAndTheEntry) {
    runFirstScene(PlainScene::create("old", &journal));

    // The transition starts the old scene's exit but holds back its onExit, and it enters its
    // incoming scene before itself.
    director->replaceScene(Transition::createTransition("fade", &journal, PlainScene::create("in", &journal)));
    step();
    // The outgoing scene's exit and the incoming scene's entry come from the transition.
    EXPECT_EQ(journal, std::vector<std::string>({"old.onExitTransitionDidStart", "in.onEnter", "fade.onEnter",
                                                 "fade.onEnterTransitionDidFinish"}));

    journal.clear();
    // Replacing the transition finishes the held-back work: first old.onExit, then in's finished
    // entry, then the transition's own exit and cleanup.
    director->replaceScene(PlainScene::create("new", &journal));
    step();
    EXPECT_EQ(journal, std::vector<std::string>({"fade.onExitTransitionDidStart", "old.onExit",
                                                 "in.onEnterTransitionDidFinish", "fade.onExit", "fade.cleanup"}));
}

TEST_F(DirectorTest, NullScenesAndAReplacementBeforeAnyRunAreHandled) {
    // Null scenes are ignored, and no running scene appears.
    director->runWithScene(nullptr);
    director->replaceScene(nullptr);
    EXPECT_TRUE(director->getRunningScene() == nullptr);

    auto* first = PlainScene::create("first", &journal);
    // With no scene running yet, replaceScene acts as the first run and takes the same two ticks.
    director->replaceScene(first);
    step();
    step();
    EXPECT_EQ(director->getRunningScene(), first);
}

TEST_F(DirectorTest, TheIntervalReachesTheApplicationOnlyWhenTheAnimationStarts) {
    RecordingApplication application;
    // While stopped, a new interval is only stored.
    director->stopAnimation();
    director->setAnimationInterval(1.0 / 30.0);
    EXPECT_TRUE(application.intervals.empty());

    // Starting passes the stored interval on, and after that each change is passed on at once.
    director->startAnimation();
    EXPECT_EQ(application.intervals, std::vector<double>({1.0 / 30.0}));

    director->setAnimationInterval(1.0 / 60.0);
    EXPECT_EQ(application.intervals, std::vector<double>({1.0 / 30.0, 1.0 / 60.0}));
}

TEST_F(DirectorTest, PauseKeepsTheFirstIntervalAndResumeStartsWithAZeroDelta) {
    RecordingApplication application;
    recordUpdates();
    director->startAnimation();
    step();

    director->pause();
    // The second pause changes nothing: the interval stays 0.25, and resume later restores 1/60,
    // not 0.25.
    director->pause();
    EXPECT_EQ(director->getAnimationInterval(), 0.25);
    unsigned int framesBefore = director->getTotalFrames();
    // Changing the interval restarts the animation, so the first paused
    // frame has a zero delta; the next ones are drawn, four a second.
    step(15);
    step(15);
    step(15);
    EXPECT_TRUE(updates.empty()) << "no scheduler update while paused";
    // Three ticks draw two frames, because the first tick after the interval change has a zero
    // delta and counts none.
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);

    director->resume();
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(application.intervals.back(), 1.0 / 60.0);
    // Resume changes the interval and so restarts with a zero-delta tick; the update comes on the
    // tick after.
    step();
    EXPECT_TRUE(updates.empty());
    step();
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(DirectorTest, AStoppedAnimationTickDoesNothingAtAll) {
    recordUpdates();
    director->startAnimation();
    step();
    director->stopAnimation();
    bool destroyed = false;
    (new testing_support::TrackedRef(&destroyed))->autorelease();

    steps(5);

    EXPECT_TRUE(updates.empty());
    EXPECT_FALSE(destroyed) << "a stopped tick does not clear the pool";
    // Clears the pool by hand so the TrackedRef, which writes to the local destroyed flag, is gone
    // before that flag leaves scope.
    tessera::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(DirectorTest, EndPurgesAtTheNextStepAndANewDirectorCanBeMade) {
    runFirstScene(PlainScene::create("running", &journal));
    director->end();
    // end takes effect at the next mainLoop, which exits and cleans up the running scene.
    director->mainLoop();
    EXPECT_EQ(journal, std::vector<std::string>({"running.onExitTransitionDidStart", "running.onExit",
                                                 "running.cleanup"}));
    // The fixture's director is pointed at the new instance, which starts with no scene and no
    // frames.
    director = tessera::Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, MakesTheTextureCacheAndSetsTheTextureDefaults) {
    EXPECT_NE(director->getTextureCache(), nullptr);
    tessera::Texture2D::setDefaultAlphaPixelFormat(tessera::Texture2D::PixelFormat::AUTO);
    director->end();
    director->mainLoop();
    director = tessera::Director::getInstance();
    // Nothing stores the setting, so its default, "rgba8888", applies.
    EXPECT_EQ(tessera::Texture2D::getDefaultAlphaPixelFormat(), tessera::Texture2D::PixelFormat::RGBA8888);
}

}  // namespace
