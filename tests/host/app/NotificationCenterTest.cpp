/*
 * Tests host::NotificationCenter, where observers register under an owner pointer and a name,
 * postNotification calls the observers of that name, and removeObserver drops one owner's observer
 * of one name or all of that owner's observers. The tests check which calls are heard as observers
 * come and go, what a delivery does when one observer removes another, and that removal while
 * another thread keeps posting stops the calls.
 */
#include "host/app/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using host::NotificationCenter;

// The ints serve only as two distinct owner addresses.
TEST(NotificationCenterTest, ObserversHearTheirNamesUntilTheyAreRemoved) {
    NotificationCenter center;
    std::vector<std::string> heard;
    int first = 0;
    int second = 0;
    center.addObserver(&first, "ring", [&heard] { heard.push_back("first rings"); });
    center.addObserver(&first, "knock", [&heard] { heard.push_back("first knocks"); });
    center.addObserver(&second, "ring", [&heard] { heard.push_back("second rings"); });

    center.postNotification("ring");
    // No observer has this name, so nothing is heard.
    center.postNotification("call");
    // Drops only first's "ring"; its "knock" stays until first is removed entirely. The posts
    // give: ring to both, ring to second only, knock to first, then nothing.
    center.removeObserver(&first, "ring");
    center.postNotification("ring");
    center.postNotification("knock");
    center.removeObserver(&first);
    center.postNotification("knock");

    EXPECT_EQ(heard,
              std::vector<std::string>({"first rings", "second rings", "second rings", "first knocks"}));
}

TEST(NotificationCenterTest, AnObserverRemovedByAnotherDuringADeliveryIsNotCalled) {
    NotificationCenter center;
    int first = 0;
    int second = 0;
    std::vector<std::string> heard;
    center.addObserver(&first, "ring", [&] {
        heard.push_back("first");
        center.removeObserver(&second);
        // Second is removed mid-delivery and added again under the same name, yet neither its old
        // nor its new callback runs in this delivery.
        center.addObserver(&second, "ring", [&heard] { heard.push_back("second, again"); });
    });
    center.addObserver(&second, "ring", [&heard] { heard.push_back("second"); });

    center.postNotification("ring");

    EXPECT_EQ(heard, std::vector<std::string>({"first"}));
}

// Once removeObserver has returned, a post on another thread no longer
// reaches the observer, whose captures may then go.
TEST(NotificationCenterThreadedTest, ARemovedObserverIsNeverCalledFromAnotherThread) {
    NotificationCenter center;
    std::atomic<bool> posting{true};
    // Keeps posting until told to stop, so each removal below happens while deliveries are going
    // on.
    std::thread poster([&] {
        while (posting) {
            center.postNotification("tick");
        }
    });
    for (int round = 0; round < 200; ++round) {
        // The counter is on the heap so it can be freed right after removal; a late call would
        // then touch freed memory.
        auto alive = std::make_unique<std::atomic<int>>(0);
        std::atomic<int>* count = alive.get();
        center.addObserver(count, "tick", [count] { ++*count; });
        // Waits until the observer has been called at least once, so the removal really meets
        // running deliveries.
        while (*count == 0) {
            std::this_thread::yield();
        }
        center.removeObserver(count);
        alive.reset();
    }
    // The poster is stopped and joined only after every round, so the last removal too is made
    // under posting.
    posting = false;
    poster.join();
}

}  // namespace
