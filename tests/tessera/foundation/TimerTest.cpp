/*
 * Drives a Scheduler by hand: each test schedules TimerProbe callbacks, calls update with a fixed
 * delta and checks which callbacks fired, in which step and with what elapsed time. TimerProbe
 * records every firing with the step number the test set just before update, then runs an optional
 * hook. The hook lets a callback unschedule or schedule timers while the scheduler is walking
 * them. TimerTest makes one scheduler and one probe per test and releases both in TearDown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tessera/foundation/Scheduler.h"

namespace {

using tessera::Scheduler;

// One callback invocation: the probe's step counter at that moment, which callback fired and the
// elapsed value passed to it.
struct Firing {
    int step;
    std::string name;
    float elapsed;
};

// A target whose two timer callbacks record when they fire and may run a hook.
class TimerProbe : public tessera::Ref {
public:
    void fireA(float elapsed) { record("a", elapsed, onA); }
    void fireB(float elapsed) { record("b", elapsed, onB); }

    int currentStep = 0;
    std::vector<Firing> firings;
    std::function<void()> onA;
    std::function<void()> onB;

private:
    // Records before running the hook, so a firing is counted even when its hook unschedules that
    // same timer.
    void record(const char* name, float elapsed, const std::function<void()>& hook) {
        firings.push_back({currentStep, name, elapsed});
        if (hook) {
            hook();
        }
    }
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scheduler = new Scheduler();
        probe = new TimerProbe();
    }
    void TearDown() override {
        // The probe's timers are removed before the probe is released, and the scheduler is
        // released last.
        scheduler->unscheduleAllForTarget(probe);
        probe->release();
        scheduler->release();
    }

    // Bumps only the shared probe's step, so probes made inside a test have to set their own step
    // by hand.
    void runSteps(int count, float dt) {
        for (int index = 0; index < count; ++index) {
            probe->currentStep++;
            scheduler->update(dt);
        }
    }

    Scheduler* scheduler = nullptr;
    TimerProbe* probe = nullptr;
};

// One table row: the schedule arguments, the update delta, how many updates to run, and the steps
// and elapsed values expected at each firing.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int steps;
    std::vector<int> firingSteps;
    std::vector<float> firingElapsed;
};

// Step 1 only starts a timer; its delta is not counted.
TEST_F(TimerTest, FiringsFollowIntervalRepeatAndDelay) {
    // Traced for the last row: step 2 adds 0.4, and step 3 reaches 0.8, which passes the 0.5
    // delay, so the timer fires with 0.8 and carries 0.3. Step 4 gives 0.7 and step 5 gives 1.1
    // and fires. The count then restarts from 0, so steps 6 to 8 give 0.4, 0.8 and 1.2, firing at
    // 8. A repeat of 2 fires three times.
    const std::vector<TimerCase> cases = {
        {"once after a delay of 10 s", 0.0f, 0, 10.0f, 2.5f, 8, {5}, {10.0f}},
        {"interval 1, repeat 2", 1.0f, 2, 0.0f, 0.5f, 12, {3, 5, 7}, {1.0f, 1.0f, 1.0f}},
        {"forever every 0.5 s under 0.3 s steps", 0.5f, tessera::kRepeatForever, 0.0f, 0.3f, 7, {3, 5, 7},
         {0.6f, 0.6f, 0.6f}},
        {"interval 0 fires every step after the first", 0.0f, 2, 0.0f, 0.1f, 6, {2, 3, 4}, {0.1f, 0.1f, 0.1f}},
        // The rest of the delay step is carried into the first interval.
        {"forever after a delay", 1.0f, tessera::kRepeatForever, 0.5f, 0.4f, 8, {3, 5, 8}, {0.8f, 1.1f, 1.2f}},
    };
    for (const TimerCase& timerCase : cases) {
        SCOPED_TRACE(timerCase.name);
        // A fresh probe per row keeps earlier rows' firings out of the comparison.
        auto* local = new TimerProbe();
        scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), local, timerCase.interval, timerCase.repeat,
                            timerCase.delay, false);
        for (int index = 0; index < timerCase.steps; ++index) {
            local->currentStep++;
            scheduler->update(timerCase.dt);
        }
        std::vector<int> steps;
        std::vector<float> elapsed;
        for (const Firing& firing : local->firings) {
            steps.push_back(firing.step);
            elapsed.push_back(firing.elapsed);
        }
        EXPECT_EQ(steps, timerCase.firingSteps);
        ASSERT_EQ(elapsed.size(), timerCase.firingElapsed.size());
        for (size_t index = 0; index < elapsed.size(); ++index) {
            EXPECT_NEAR(elapsed[index], timerCase.firingElapsed[index], 1e-5f);
        }
        scheduler->unscheduleAllForTarget(local);
        local->release();
    }
}

TEST_F(TimerTest, AFinishedTimerIsRemovedAndItsTargetCanScheduleAgain) {
    // Interval 0 and repeat 0 give a single firing in step 2, after which the timer is gone and
    // the same selector can be scheduled again.
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, 0, 0.0f, false);
    runSteps(5, 0.1f);
    EXPECT_EQ(probe->firings.size(), 1u);

    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, 0, 0.0f, false);
    runSteps(2, 0.1f);
    EXPECT_EQ(probe->firings.size(), 2u);
}

TEST_F(TimerTest, SchedulingTheSameSelectorAgainOnlyChangesTheInterval) {
    // The four-argument form fires until unscheduled. Interval 2 replaces interval 1, so with 0.5
    // s steps the timer first fires in step 5, where interval 1 would have fired in step 3.
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 1.0f, false);
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 2.0f, false);
    runSteps(1 + 4, 0.5f);
    ASSERT_EQ(probe->firings.size(), 1u);
    EXPECT_EQ(probe->firings[0].step, 5);
}

TEST_F(TimerTest, ATimerThatUnschedulesItselfSurvivesItsStepAndTheNextTimerStillRuns) {
    auto* self = probe;
    // Removes timer A from inside A's own callback; B, on the same target, still fires in that
    // step and in the next.
    probe->onA = [this, self] { scheduler->unschedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), self); };
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, false);
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireB), probe, 0.0f, false);

    runSteps(3, 0.1f);

    std::vector<std::string> names;
    for (const Firing& firing : probe->firings) {
        names.push_back(std::to_string(firing.step) + firing.name);
    }
    EXPECT_EQ(names, std::vector<std::string>({"2a", "2b", "3b"}));
}

TEST_F(TimerTest, UnschedulingEverythingOfTheTargetBeingWalkedStopsItsOtherTimers) {
    auto* self = probe;
    // Removing every timer of the target from inside A stops B even in the step in which A fired.
    probe->onA = [this, self] { scheduler->unscheduleAllForTarget(self); };
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, false);
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireB), probe, 0.0f, false);

    runSteps(3, 0.1f);

    ASSERT_EQ(probe->firings.size(), 1u);
    EXPECT_EQ(probe->firings[0].name, "a");
}

TEST_F(TimerTest, ATimerScheduledDuringTheWalkForALaterTargetStartsInTheSameStep) {
    auto* later = new TimerProbe();
    // Runs when the probe's A fires in step 2, before the walk has reached the later target.
    probe->onA = [this, later] {
        scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), later, 0.0f, 0, 0.0f, false);
    };
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, 0, 0.0f, false);
    // Registers the later target's element now, so it is walked after the probe.
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireB), later, 100.0f, false);

    runSteps(1, 0.1f);
    runSteps(1, 0.1f);
    // runSteps bumps only the probe, so the later target's step is set here to label the third
    // update.
    later->currentStep = 3;
    scheduler->update(0.1f);

    // Started in step 2 (when it was scheduled), so it fires in step 3.
    ASSERT_EQ(later->firings.size(), 1u);
    EXPECT_EQ(later->firings[0].step, 3);
    scheduler->unscheduleAllForTarget(later);
    later->release();
}

TEST_F(TimerTest, PausedTargetsKeepTheirTimersWaiting) {
    // While the target is paused, updates do not even count as the timer's starting step: after
    // resuming, one update starts it and the next one fires it.
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, false);
    scheduler->pauseTarget(probe);
    runSteps(3, 0.1f);
    EXPECT_TRUE(probe->firings.empty());
    scheduler->resumeTarget(probe);
    runSteps(2, 0.1f);
    EXPECT_EQ(probe->firings.size(), 1u);
}

TEST_F(TimerTest, TimersRunAfterPerFrameCallbacksAndBeforeQueuedFunctions) {
    std::vector<std::string> order;
    probe->onA = [&] { order.push_back("timer"); };
    scheduler->schedule(TE_SCHEDULE_SELECTOR(TimerProbe::fireA), probe, 0.0f, false);
    // This first update only starts the timer, so the order is checked in the second update.
    scheduler->update(0.1f);
    scheduler->performFunctionInMainThread([&] { order.push_back("queued"); });
    // The per-frame callback is keyed by the order vector's address, the same key unscheduleUpdate
    // removes it by.
    scheduler->schedulePerFrame([&](float) { order.push_back("update"); }, &order, 5, false);

    scheduler->update(0.1f);

    EXPECT_EQ(order, std::vector<std::string>({"update", "timer", "queued"}));
    scheduler->unscheduleUpdate(&order);
}

}  // namespace
