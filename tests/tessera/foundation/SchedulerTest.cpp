/*
 * Checks per-frame callbacks: their call order, re-registering a target, the time scale, pausing
 * and resuming, and removals or additions made while update walks the callbacks. The fixture makes
 * a fresh Scheduler for each test and releases it in TearDown. Targets are addresses of entries in
 * an int array, and addRecordingUpdate registers a callback that appends its own label to calls.
 */
#include "tessera/foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tessera::Scheduler;

class SchedulerTest : public ::testing::Test {
public:
    // A distinct address per index, standing for a per-frame target.
    void* target(int index) { return &targets[index]; }

protected:
    // A new scheduler per test keeps registrations from leaking between tests.
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override { scheduler->release(); }

    void addRecordingUpdate(int index, int priority, const std::string& name) {
        // name is captured by copy, so each callback records its own label after the caller's
        // string is gone.
        scheduler->schedulePerFrame([this, name](float) { calls.push_back(name); }, target(index), priority, false);
    }

    Scheduler* scheduler = nullptr;
    // Sixteen slots give up to sixteen distinct target addresses.
    int targets[16] = {};
    std::vector<std::string> calls;
};

TEST_F(SchedulerTest, PerFrameCallbacksRunByBandThenPriorityThenRegistration) {
    addRecordingUpdate(0, 3, "3");
    addRecordingUpdate(1, -1, "-1");
    addRecordingUpdate(2, 0, "0");
    addRecordingUpdate(3, -5, "-5");
    addRecordingUpdate(4, tessera::kSchedulerPrioritySystem, "system");
    addRecordingUpdate(5, 2, "2a");
    addRecordingUpdate(6, 2, "2b");
    addRecordingUpdate(7, 0, "0b");

    scheduler->update(0.1f);

    // The system priority runs first, then negative, zero and positive priorities ascending; equal
    // priorities keep registration order ("0" before "0b", "2a" before "2b").
    EXPECT_EQ(calls, std::vector<std::string>({"system", "-5", "-1", "0", "0b", "2a", "2b", "3"}));
}

TEST_F(SchedulerTest, RegisteringATargetAgainKeepsItsFirstPriority) {
    addRecordingUpdate(0, 5, "first");
    addRecordingUpdate(1, 1, "other");
    // Target 0 is already registered, so this adds no entry and changes neither its priority of 5
    // nor its callback.
    addRecordingUpdate(0, -3, "again");

    scheduler->update(0.1f);

    EXPECT_EQ(calls, std::vector<std::string>({"other", "first"}));
}

TEST_F(SchedulerTest, TheFrameDeltaIsScaledByTheTimeScale) {
    std::vector<float> deltas;
    scheduler->schedulePerFrame([&](float dt) { deltas.push_back(dt); }, target(0), 0, false);
    scheduler->setTimeScale(3.0f);
    // 0.5 * 3.0 gives 1.5; after the scale goes back to 1, the delta passes through as 0.5.
    scheduler->update(0.5f);
    scheduler->setTimeScale(1.0f);
    scheduler->update(0.5f);
    EXPECT_EQ(deltas, std::vector<float>({1.5f, 0.5f}));
}

TEST_F(SchedulerTest, PausedTargetsAreSkippedUntilResumed) {
    addRecordingUpdate(0, 0, "a");
    scheduler->pauseTarget(target(0));
    scheduler->update(0.1f);
    EXPECT_TRUE(calls.empty());
    scheduler->resumeTarget(target(0));
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>({"a"}));

    // Resuming something the scheduler never heard of changes nothing.
    scheduler->resumeTarget(target(9));
    scheduler->update(0.1f);
    EXPECT_EQ(calls.size(), 2u);
}

// One removal scenario, with the labels expected in the update that does the removal and in the
// update after it.
struct RemovalCase {
    const char* name;
    // What the callback registered as "remover" (priority 0, first) does.
    std::function<void(SchedulerTest&, Scheduler*)> remove;
    std::vector<std::string> firstStep;
    std::vector<std::string> secondStep;
};

TEST_F(SchedulerTest, RemovalsDuringTheWalkTakeEffectAtOnce) {
    // Setup: remover on target 0 at priority 0, victim-1 on target 1 at 0, victim-2 on target 2 at
    // 1. A removed entry is skipped even later in the same walk; a remover that removes itself
    // finishes the current step and is gone from the next.
    const std::vector<RemovalCase> cases = {
        {"another target", [](SchedulerTest& t, Scheduler* s) { s->unscheduleUpdate(t.target(2)); },
         {"remover", "victim-1"}, {"remover", "victim-1"}},
        {"itself", [](SchedulerTest& t, Scheduler* s) { s->unscheduleUpdate(t.target(0)); },
         {"remover", "victim-1", "victim-2"}, {"victim-1", "victim-2"}},
        {"everything", [](SchedulerTest&, Scheduler* s) { s->unscheduleAll(); }, {"remover"}, {}},
        {"all of a target", [](SchedulerTest& t, Scheduler* s) { s->unscheduleAllForTarget(t.target(1)); },
         {"remover", "victim-2"}, {"remover", "victim-2"}},
    };
    for (const RemovalCase& removal : cases) {
        SCOPED_TRACE(removal.name);
        // Each case uses its own scheduler so that its removals never touch the fixture's
        // registrations.
        auto* local = new Scheduler();
        std::vector<std::string> seen;
        local->schedulePerFrame(
            [&, local](float) {
                seen.push_back("remover");
                removal.remove(*this, local);
            },
            target(0), 0, false);
        local->schedulePerFrame([&](float) { seen.push_back("victim-1"); }, target(1), 0, false);
        local->schedulePerFrame([&](float) { seen.push_back("victim-2"); }, target(2), 1, false);

        local->update(0.1f);
        EXPECT_EQ(seen, removal.firstStep);
        seen.clear();
        local->update(0.1f);
        EXPECT_EQ(seen, removal.secondStep);
        local->release();
    }
}

TEST_F(SchedulerTest, AnEntryMarkedForDeletionIsRevivedByRegisteringAgain) {
    scheduler->schedulePerFrame(
        [this](float) {
            // Removing target 1 and registering it again in the same walk revives the old entry:
            // the new callback is ignored and "original" runs in both steps.
            scheduler->unscheduleUpdate(target(1));
            addRecordingUpdate(1, 0, "revived-with-new-callback");
        },
        target(0), 0, false);
    addRecordingUpdate(1, 0, "original");

    scheduler->update(0.1f);
    scheduler->update(0.1f);

    EXPECT_EQ(calls, std::vector<std::string>({"original", "original"}));
}

TEST_F(SchedulerTest, ACallbackAddedToALaterBandDuringTheWalkRunsInTheSameStep) {
    // Running at priority -1, this adds target 1 at priority 0, and it runs in the same update.
    scheduler->schedulePerFrame([this](float) { addRecordingUpdate(1, 0, "added"); }, target(0), -1, false);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>({"added"}));
}

}  // namespace
