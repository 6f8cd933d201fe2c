/*
 * Checks performFunctionInMainThread: functions queued from worker threads run inside update on
 * the thread that calls it, each worker's functions keep their queue order, and a function queued
 * by a running queued function waits for the next update.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tessera/foundation/Scheduler.h"

namespace {

TEST(SchedulerThreaded, FunctionsQueuedFromOtherThreadsRunInQueueOrderOnTheNextUpdate) {
    auto* scheduler = new tessera::Scheduler();
    std::vector<int> ran;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;

    std::vector<std::thread> workers;
    for (int worker = 0; worker < kThreads; ++worker) {
        // Each value packs worker * 1000 + index; the index stays below 50, so /1000 and %1000
        // recover both.
        workers.emplace_back([scheduler, &ran, worker] {
            for (int index = 0; index < kPerThread; ++index) {
                scheduler->performFunctionInMainThread([&ran, worker, index] { ran.push_back(worker * 1000 + index); });
            }
        });
    }
    // The main thread keeps updating while the workers queue.
    while (ran.size() < static_cast<size_t>(kThreads * kPerThread)) {
        // Updates repeat until all 200 queued functions have run, and only then are the workers
        // joined.
        scheduler->update(1.0f / 60.0f);
        std::this_thread::yield();
    }
    for (auto& worker : workers) {
        worker.join();
    }

    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPerThread));
    // Each thread's functions keep their order.
    std::vector<int> next(kThreads, 0);
    for (int value : ran) {
        int worker = value / 1000;
        // A per-worker counter checks that each worker's functions ran in the order they were
        // queued.
        EXPECT_EQ(value % 1000, next[worker]++);
    }
    scheduler->release();
}

TEST(SchedulerThreaded, AFunctionQueuedByAQueuedFunctionWaitsForTheNextUpdate) {
    auto* scheduler = new tessera::Scheduler();
    std::vector<std::string> ran;
    // One function is queued from another thread; when it runs, it queues a second one.
    std::thread producer([&] {
        scheduler->performFunctionInMainThread([&] {
            ran.push_back("first");
            scheduler->performFunctionInMainThread([&] { ran.push_back("second"); });
        });
    });
    // Joining first guarantees "first" is queued before the first update.
    producer.join();

    scheduler->update(0.1f);
    EXPECT_EQ(ran, std::vector<std::string>({"first"}));
    scheduler->update(0.1f);
    EXPECT_EQ(ran, std::vector<std::string>({"first", "second"}));
    scheduler->release();
}

}  // namespace
