#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/clock/Clock.h"
#include "host/clock/FakeClock.h"
#include "host/services/LocalAdNetworkClient.h"
#include "host/services/LocalAdWallClient.h"
#include "host/services/LocalAnalyticsClient.h"
#include "host/services/LocalCrashReporter.h"
#include "host/services/ServiceLog.h"
#include "host/storage/StateDirectory.h"
#include "support/FileContents.h"

namespace {

using testing_support::fileContents;

class LocalServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::setCurrentClock(&clock);
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        host::setCurrentClock(nullptr);
        std::filesystem::remove_all(folder);
    }

    host::FakeClock clock{1700000000};
    // Tests run in parallel processes: each has a folder of its own.
    std::string folder = ::testing::TempDir() + "local-services-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(LocalServicesTest, TheAdNetworkRecordsEachEventAndAnswersAtOnceWithNoPageToOpen) {
    host::LocalAdNetworkClient client(folder + "/state/ad-network.jsonl");
    std::string answers;

    client.sendLaunchEvent(
        [&](bool openPage, const std::string& url) { answers += openPage ? "open " + url : "launched"; },
        [&](const std::string& error) { answers += "error " + error; });
    clock.advanceTicks(30);
    client.sendResumeEvent([&] { answers += ", resumed"; },
                           [&](const std::string& error) { answers += error; });

    EXPECT_EQ(answers, "launched, resumed");
    EXPECT_EQ(fileContents(folder + "/state/ad-network.jsonl"),
              "{\"time\":1700000000,\"event\":\"launch\"}\n{\"time\":1700000000.5,\"event\":\"resume\"}\n");
}

TEST_F(LocalServicesTest, TheAdNetworkRecordsCustomEventsWithTheirPayloadAndItsViewsReceiveAtOnce) {
    host::LocalAdNetworkClient client(folder + "/ad-network.jsonl");
    std::string answers;
    host::AdViewCallbacks callbacks;
    callbacks.received = [&] { answers += "received "; };
    callbacks.failed = [&](const std::string& error) { answers += "failed " + error; };

    client.sendEvent(
        "title_imp", {{"", ""}}, [&] { answers += "sent "; },
        [&](const std::string& error) { answers += error; });
    client.sendEvent(
        "two", {{"b", "2"}, {"a", "\"1\""}}, [&] { answers += "sent "; },
        [&](const std::string& error) { answers += error; });
    client.createIconListView(0, callbacks)->load();
    client.createPopupDialog(1, callbacks)->load();

    EXPECT_EQ(answers, "sent sent received received ");
    EXPECT_EQ(fileContents(folder + "/ad-network.jsonl"),
              "{\"time\":1700000000,\"event\":\"custom\",\"id\":\"title_imp\",\"payload\":{\"\":\"\"}}\n"
              "{\"time\":1700000000,\"event\":\"custom\",\"id\":\"two\",\"payload\":{\"a\":\"\\\"1\\\"\","
              "\"b\":\"2\"}}\n");
}

TEST_F(LocalServicesTest, TheAdWallRecordsEachCall) {
    host::FileServiceLog log(folder + "/services.log");
    host::LocalAdWallClient wall(folder + "/ad-wall.jsonl", log);

    wall.activate("0000", false, false, false);
    wall.startBackgroundTask();
    wall.showWall("0000");

    EXPECT_EQ(
        fileContents(folder + "/ad-wall.jsonl"),
        "{\"time\":1700000000,\"event\":\"activate\",\"site_id\":\"0000\",\"custom\":false,\"icon\":false,"
        "\"popup\":false}\n"
        "{\"time\":1700000000,\"event\":\"background_task\"}\n"
        "{\"time\":1700000000,\"event\":\"show_wall\",\"site_id\":\"0000\"}\n");
}

TEST_F(LocalServicesTest, TheServiceLogKeepsItsLinesOffTheTerminalUnlessItCannotWriteThem) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/file") << "in the way";
    host::FileServiceLog log(folder + "/services.log");
    host::FileServiceLog blocked(folder + "/file/services.log");
    ::testing::internal::CaptureStderr();

    log.print("sendResumeEvent %s", "Success");
    clock.advanceTicks(1);
    log.write("second");
    blocked.write("sendResumeEvent Success");

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileContents(folder + "/services.log"),
              "1700000000.000 sendResumeEvent Success\n1700000000.017 second\n");
    EXPECT_EQ(logged.rfind("sendResumeEvent Success (cannot make " + folder + "/file", 0), 0u) << logged;
}

TEST_F(LocalServicesTest, TheAdNetworkAnswersAnEventItCannotRecordWithAnError) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/file") << "in the way";
    host::LocalAdNetworkClient client(folder + "/file/ad-network.jsonl");
    std::string answers;

    client.sendResumeEvent([&] { answers += "resumed"; },
                           [&](const std::string& error) { answers += error; });

    EXPECT_EQ(answers.rfind("cannot make " + folder + "/file", 0), 0u) << answers;
}

TEST_F(LocalServicesTest, TheAnalyticsRecordTheirTrackerAndHitsAndEchoThemToTheServiceLogWhenVerbose) {
    host::FileServiceLog log(folder + "/services.log");
    host::LocalAnalyticsClient analytics(folder + "/analytics.jsonl", log);
    analytics.setDispatchInterval(20);
    analytics.createTracker("UA-00000000-0");
    analytics.setLogLevel(4);
    analytics.sendScreenView("title_imp");
    analytics.sendEvent("title", "twitter", "twitter", 1);

    const std::string screenView =
        "{\"time\":1700000000,\"event\":\"screen_view\",\"screen_name\":\"title_imp\"}";
    const std::string event =
        "{\"time\":1700000000,\"event\":\"event\",\"category\":\"title\",\"action\":\"twitter\","
        "\"label\":\"twitter\",\"value\":1}";
    EXPECT_EQ(fileContents(folder + "/analytics.jsonl"),
              "{\"time\":1700000000,\"event\":\"tracker\",\"tracking_id\":\"UA-00000000-0\"}\n" + screenView +
                  "\n" + event + "\n");
    EXPECT_EQ(fileContents(folder + "/services.log"),
              "1700000000.000 analytics: " + screenView + "\n1700000000.000 analytics: " + event + "\n");
}

TEST_F(LocalServicesTest, AnUncaughtExceptionIsRecordedBeforeTheProgramEnds) {
    const std::string log = folder + "/analytics.jsonl";
    EXPECT_DEATH(
        {
            host::FileServiceLog serviceLog(folder + "/services.log");
            host::LocalAnalyticsClient analytics(log, serviceLog);
            analytics.setTrackUncaughtExceptions(true);
            try {
                throw std::runtime_error("boom");
            } catch (...) {
                std::terminate();
            }
        },
        "");
    EXPECT_NE(fileContents(log).find("\"event\":\"exception\",\"description\":\"boom\""), std::string::npos)
        << fileContents(log);
}

TEST_F(LocalServicesTest, ACrashLeavesAReportWithTheSignalAndABacktrace) {
    const std::string report = folder + "/crash-report.txt";
    EXPECT_DEATH(
        {
            host::LocalCrashReporter reporter(report);
            reporter.start("0000000000000000000000000000000000000000");
            std::abort();
        },
        "");
    const std::string text = fileContents(report);
    EXPECT_EQ(text.rfind("crash: signal 6\nbacktrace:\n", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("crash: signal 6\nbacktrace:\n").size());
}

// Deep enough to pass any stack's end; the limit only keeps the compiler from
// calling the recursion endless.
int recurse(int depth, int limit) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return depth >= limit ? 0 : recurse(depth + 1, limit) + frame[0];
}

TEST_F(LocalServicesTest, AStackOverflowLeavesAReportToo) {
    const std::string report = folder + "/crash-report.txt";
    EXPECT_DEATH(
        {
            // Without a signal stack of the thread's own (a sanitizer's), the
            // reporter's own is the one used.
            stack_t none{};
            none.ss_flags = SS_DISABLE;
            sigaltstack(&none, nullptr);
            host::LocalCrashReporter reporter(report);
            reporter.start("0000000000000000000000000000000000000000");
            volatile int limit = 1 << 30;
            recurse(0, limit);
        },
        "");
    const std::string text = fileContents(report);
    EXPECT_EQ(text.rfind("crash: signal 11\nbacktrace:\n", 0), 0u) << text;
}

TEST(StateDirectoryTest, FollowsXdgStateHomeThenHome) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::string savedStateValue = savedState != nullptr ? savedState : "";
    setenv("XDG_STATE_HOME", "/tmp/state", 1);
    EXPECT_EQ(host::stateDirectory(), "/tmp/state/tessera");
    setenv("XDG_STATE_HOME", "relative", 1);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : ".";
    EXPECT_EQ(host::stateDirectory(), home + "/.local/state/tessera");
    if (savedState != nullptr) {
        setenv("XDG_STATE_HOME", savedStateValue.c_str(), 1);
    } else {
        unsetenv("XDG_STATE_HOME");
    }
}

}  // namespace
