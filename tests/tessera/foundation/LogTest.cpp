/*
 * Checks the log calls' output: prefix and newline, the length cap, routing between standard
 * output and standard error, that logging creates no engine objects, and that lines from
 * concurrent threads stay whole. Standard output is read through StdoutCapture, whose finish()
 * returns the captured text, and standard error through gtest's capture. Routing is process-wide
 * state that one test changes and then restores.
 */
#include "tessera/foundation/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/log/Log.h"
#include "support/StdoutCapture.h"
#include "support/TrackedRef.h"

using testing_support::StdoutCapture;

namespace {

TEST(Log, WritesThePrefixTheMessageAndANewline) {
    StdoutCapture capture;
    // "%d-%s" with 7 and "x" prints "7-x" after the "tessera: " prefix, followed by one newline.
    tessera::log("%d-%s", 7, "x");
    EXPECT_EQ(capture.finish(), "tessera: 7-x\n");
}

TEST(Log, CutsMessagesAfter16380Characters) {
    struct Case {
        size_t messageLength;
        size_t printedLength;
    };
    // The cap applies to the message alone: 16381 characters print as 16380, and the prefix and
    // newline are added outside it.
    const Case cases[] = {{0, 0}, {16379, 16379}, {16380, 16380}, {16381, 16380}, {20000, 16380}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messageLength);
        std::string message(c.messageLength, 'a');
        StdoutCapture capture;
        // The message goes through "%s", so its characters are never read as a format.
        tessera::log("%s", message.c_str());
        EXPECT_EQ(capture.finish(), "tessera: " + std::string(c.printedLength, 'a') + "\n");
    }
}

// The director is an engine object; logging before it exists must not make one.
TEST(Log, MakesNoEngineObjects) {
    // TrackedRef ids are consecutive, so any object made by log in between would push the second
    // id to before + 2.
    auto* before = new testing_support::TrackedRef();
    {
        StdoutCapture capture;
        tessera::log("before the director");
        capture.finish();
    }
    auto* after = new testing_support::TrackedRef();
    EXPECT_EQ(after->getId(), before->getId() + 1);
    before->release();
    after->release();
}

// Headless every line is on standard output, where the tests read them; a
// window keeps warnings on standard error and debug lines off the terminal
// unless asked for.
TEST(Log, WarningsAndDebugLinesGoWhereTheRunRoutesThem) {
    using host::LogRouting;
    const struct {
        const char* name;
        LogRouting routing;
        std::string output;
        std::string error;
    } cases[] = {
        {"headless", LogRouting::StandardOutput, "tessera: failure\ntessera: trace\n", ""},
        {"window", LogRouting::Quiet, "", "tessera: failure\n"},
        {"window, verbose", LogRouting::Verbose, "tessera: trace\n", "tessera: failure\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the global routing before capturing, so the cases do not depend on each
        // other's leftovers.
        host::setLogRouting(c.routing);
        StdoutCapture capture;
        ::testing::internal::CaptureStderr();

        tessera::log("failure");
        // "failure" goes through log and "trace" through logDebug, which is how the expected
        // output tells the two apart.
        tessera::logDebug("trace");

        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(capture.finish(), c.output);
        EXPECT_EQ(error, c.error);
    }
    // Restores headless routing so later tests in the same process read lines from standard
    // output.
    host::setLogRouting(LogRouting::StandardOutput);
}

TEST(LogThreaded, LinesFromManyThreadsArriveWhole) {
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 100;
    // 200 characters of padding make each line long enough that text interleaved mid-line would
    // show up.
    const std::string padding(200, '.');

    StdoutCapture capture;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([thread, &padding] {
            for (int line = 0; line < kLinesPerThread; ++line) {
                tessera::log("%d %d %s", thread, line, padding.c_str());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::istringstream output(capture.finish());

    // Expected next line number per thread; a missing key starts at 0.
    std::map<int, int> nextLine;
    std::string text;
    int lines = 0;
    while (std::getline(output, text)) {
        ++lines;
        std::istringstream fields(text);
        std::string prefix;
        int thread = -1;
        int line = -1;
        std::string rest;
        // A line broken by another thread's text yields a wrong prefix, numbers or padding here.
        fields >> prefix >> thread >> line >> rest;
        EXPECT_EQ(prefix, "tessera:");
        EXPECT_EQ(rest, padding);
        // Each thread's lines must arrive in its own order, even though threads interleave with
        // one another.
        EXPECT_EQ(line, nextLine[thread]++) << "thread " << thread;
    }
    // The total catches lines that were lost or merged.
    EXPECT_EQ(lines, kThreads * kLinesPerThread);
}

}  // namespace
