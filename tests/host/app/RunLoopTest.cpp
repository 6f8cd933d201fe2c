/*
 * Tests host::RunLoop, whose refresh waits on a refresh clock, runs posted work, fires display
 * links and then notifies observers, the order runRefreshes keeps. With FakeRefreshClock over
 * FakeClock each refresh is n sixtieths of a second on from the start, so link timing and delayed
 * work can be checked exactly. RealRefreshClock is checked against the steady clock, and posting
 * from several threads is checked to run all work on the loop's thread. Links fire every
 * frameInterval refreshes, counted from the refresh after they are added.
 */
#include "host/app/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/app/FakeRefreshClock.h"
#include "host/app/RealRefreshClock.h"
#include "host/clock/FakeClock.h"

namespace {

using host::DisplayLink;
using host::FakeClock;
using host::FakeRefreshClock;
using host::RunLoop;

// Fake time after n refreshes is n/60 s cut to whole microseconds: 1/60 s is 16666.67 µs, hence
// 16666, and 2/60 s gives 33333.
constexpr int64_t kMicrosecondsPerTick[] = {0, 16666, 33333, 50000, 66666, 83333, 100000};

int64_t microsecondsOf(FakeClock& clock) {
    host::TimeValue now;
    clock.now(now);
    // Seconds and microseconds combined into one microsecond count.
    return now.seconds * 1000000 + now.microseconds;
}

// Runs the loop's refreshes as the platform does, without input.
void runRefreshes(RunLoop& loop, int count) {
    for (int index = 0; index < count; ++index) {
        loop.waitForRefresh();
        loop.runTasks();
        loop.fireDisplayLinks();
        loop.notifyObservers();
    }
}

class FakeRunLoopTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeRefreshClock refreshClock{clock};
    // Members are built in the order declared, so the clock exists before the refresh clock made
    // from it and that before the loop.
    RunLoop loop{refreshClock};
};

struct IntervalCase {
    const char* name;
    int frameInterval;
    // The refreshes the link fires at, in the first 6.
    std::vector<int64_t> firings;
};

class DisplayLinkIntervalTest : public FakeRunLoopTest, public ::testing::WithParamInterface<IntervalCase> {};

// Refreshes are numbered from 1, so an interval of 2 fires on 2, 4 and 6, and an interval of 0 or
// below is taken as 1.
TEST_P(DisplayLinkIntervalTest, FiresEveryNthRefreshWithTheClockNSixtiethsOfASecondOn) {
    const IntervalCase& param = GetParam();
    const int64_t start = microsecondsOf(clock);
    std::vector<int64_t> firings;
    std::vector<int64_t> times;
    loop.addDisplayLink(
        [&] {
            firings.push_back(loop.currentRefresh());
            times.push_back(microsecondsOf(clock) - start);
        },
        param.frameInterval);

    runRefreshes(loop, 6);

    EXPECT_EQ(firings, param.firings);
    ASSERT_EQ(times.size(), firings.size());
    for (size_t index = 0; index < firings.size(); ++index) {
        EXPECT_EQ(times[index], kMicrosecondsPerTick[firings[index]]) << "firing " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Intervals, DisplayLinkIntervalTest,
                         ::testing::Values(IntervalCase{"Every", 1, {1, 2, 3, 4, 5, 6}},
                                           IntervalCase{"EverySecond", 2, {2, 4, 6}},
                                           IntervalCase{"EveryThird", 3, {3, 6}},
                                           IntervalCase{"ZeroTakenAsOne", 0, {1, 2, 3, 4, 5, 6}},
                                           IntervalCase{"NegativeTakenAsOne", -4, {1, 2, 3, 4, 5, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first link invalidates the second before the second's turn in the same refresh, so the
// second never fires and is no longer counted.
TEST_F(FakeRunLoopTest, AnInvalidatedLinkNeverFiresAgainEvenLaterInTheSameRefresh) {
    std::vector<std::string> calls;
    std::shared_ptr<DisplayLink> second;
    auto first = loop.addDisplayLink(
        [&] {
            calls.push_back("first");
            second->invalidate();
        },
        1);
    second = loop.addDisplayLink([&] { calls.push_back("second"); }, 1);

    runRefreshes(loop, 2);

    EXPECT_EQ(calls, std::vector<std::string>({"first", "first"}));
    EXPECT_EQ(loop.displayLinkCount(), 1u);
    first->invalidate();
    EXPECT_EQ(loop.displayLinkCount(), 0u);
}

// Added during refresh 1 with an interval of 2, the link first fires at 1 + 2 = 3 and then at 5,
// not in the refresh that added it.
TEST_F(FakeRunLoopTest, ALinkAddedDuringARefreshWaitsForALaterOne) {
    std::vector<int64_t> added;
    loop.addDisplayLink(
        [&] {
            if (loop.currentRefresh() == 1) {
                loop.addDisplayLink([&] { added.push_back(loop.currentRefresh()); }, 2);
            }
        },
        1);

    runRefreshes(loop, 5);

    EXPECT_EQ(added, std::vector<int64_t>({3, 5}));
}

// Posted work runs once, in the first refresh; the observer is removed before the second, which
// fires only the link.
TEST_F(FakeRunLoopTest, RunsPostedWorkBeforeTheLinksAndObserversAfter) {
    std::vector<std::string> calls;
    loop.addDisplayLink([&] { calls.push_back("link"); }, 1);
    const int observer = loop.addObserver([&] { calls.push_back("observer"); });
    loop.post([&] { calls.push_back("posted"); });

    runRefreshes(loop, 1);
    loop.removeObserver(observer);
    runRefreshes(loop, 1);

    EXPECT_EQ(calls, std::vector<std::string>({"posted", "link", "observer", "link"}));
}

TEST_F(FakeRunLoopTest, DelayedWorkRunsAtTheFirstRefreshAtOrAfterItsTime) {
    std::vector<std::pair<std::string, int64_t>> runs;
    const auto note = [&](const char* name) {
        // Each callback records its name and the refresh it ran in.
        return [&runs, name, this] { runs.emplace_back(name, loop.currentRefresh()); };
    };
    loop.postAfter(0.05, note("three ticks"));
    loop.postAfter(0.02, note("two ticks"));
    loop.postAfter(1.0 / 60, note("one tick"));
    loop.postAfter(-1.0, note("now"));

    // Refresh 1 is at 16666 µs, so only the negative delay runs there; 1/60 s is 16666.67 µs and
    // must wait for refresh 2 at 33333, as does 0.02 s; 0.05 s is exactly 50000 µs, reached at
    // refresh 3.
    runRefreshes(loop, 4);

    EXPECT_EQ(runs, (std::vector<std::pair<std::string, int64_t>>{
                        {"now", 1}, {"one tick", 2}, {"two ticks", 2}, {"three ticks", 3}}));
}

TEST(RealRefreshClockTest, TicksAtSixtyHertzAndSkipsWhatAStallMissedInsteadOfBursting) {
    constexpr size_t kStalledTick = 5;
    constexpr size_t kTicks = 12;
    // Taken before the clock starts, so every tick's slot counts from no later than the clock's own start.
    const auto start = std::chrono::steady_clock::now();
    host::RealRefreshClock refreshClock;
    RunLoop loop(refreshClock);
    std::vector<std::chrono::steady_clock::time_point> ticks;
    loop.addDisplayLink(
        [&] {
            ticks.push_back(std::chrono::steady_clock::now());
            // The fifth tick sleeps 100 ms, about six sixtieths of a second.
            if (ticks.size() == kStalledTick) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        },
        1);

    // However late a busy machine lets the ticks come, they come.
    const auto giveUp = start + std::chrono::seconds(60);
    while (ticks.size() < kTicks && std::chrono::steady_clock::now() < giveUp) {
        runRefreshes(loop, 1);
    }
    ASSERT_EQ(ticks.size(), kTicks);

    // Deadlines are absolute: however late a tick comes, no two fall in one
    // 1/60 s slot, so a stall is never made up by a burst.
    const auto slotOf = [&](std::chrono::steady_clock::time_point tick) {
        // Integer duration division gives the whole slot number: 40 ms after the start is 2.4
        // sixtieths, so slot 2.
        return (tick - start) * 60 / std::chrono::seconds(1);
    };
    for (size_t index = 1; index < ticks.size(); ++index) {
        // Strictly increasing slots mean no two ticks fell in the same sixtieth, even right after
        // the stall.
        EXPECT_GT(slotOf(ticks[index]), slotOf(ticks[index - 1])) << "tick " << index;
    }
}

TEST(RunLoopThreadedTest, WorkPostedFromOtherThreadsRunsOnTheLoopsThread) {
    FakeClock clock;
    FakeRefreshClock refreshClock(clock);
    RunLoop loop(refreshClock);
    const std::thread::id loopThread = std::this_thread::get_id();
    int ran = 0;
    bool allOnLoopThread = true;
    std::vector<std::thread> posters;
    // Four threads each post 25 tasks, 100 in all.
    for (int index = 0; index < 4; ++index) {
        posters.emplace_back([&] {
            for (int task = 0; task < 25; ++task) {
                loop.post([&] {
                    ++ran;
                    allOnLoopThread = allOnLoopThread && std::this_thread::get_id() == loopThread;
                });
            }
        });
    }
    // Refreshes until all 100 have run, with a cap on refreshes so a lost task fails the check
    // instead of hanging.
    for (int refresh = 0; refresh < 100000 && ran < 100; ++refresh) {
        runRefreshes(loop, 1);
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // One more refresh after the joins before the count is checked.
    runRefreshes(loop, 1);

    EXPECT_EQ(ran, 100);
    EXPECT_TRUE(allOnLoopThread);
}

}  // namespace
