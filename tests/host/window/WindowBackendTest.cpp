#include "host/window/WindowBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/app/ApplicationDelegate.h"
#include "host/app/Platform.h"
#include "host/window/WindowGLSurface.h"
#include "support/gl/GLTestSurface.h"
#include "support/host/AlertAnswers.h"
#include "support/window/DesktopTools.h"
#include "support/window/XvfbServer.h"

namespace {

// Notes the life-cycle calls it gets after its launch.
class RecordingDelegate : public host::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions() override { return true; }
    void applicationDidBecomeActive() override { calls.push_back("become-active"); }
    void applicationWillResignActive() override { calls.push_back("resign-active"); }
    void applicationDidEnterBackground() override { calls.push_back("enter-background"); }
    void applicationWillEnterForeground() override { calls.push_back("enter-foreground"); }
    void applicationWillTerminate() override { calls.push_back("terminate"); }
    void applicationDidReceiveMemoryWarning() override { calls.push_back("memory-warning"); }

    std::vector<std::string> calls;
};

constexpr const char* kTitle = "tessera backend test";
// Generous, for a machine whose every core is busy.
constexpr auto kWait = std::chrono::seconds(60);

bool waitFor(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct LifeCycleCase {
    const char* what;
    std::vector<Uint8> windowEvents;
    std::vector<std::string> expected;
};

// The window's events as SDL reports them go through the backend's own
// event pump; the application hears them in the phone's order, once each.
class WindowBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!xvfb.start(&error)) {
            GTEST_SKIP() << "no virtual X display for the window: " << error;
        }
        // Keeps Mesa's driver loaded to the end, where LeakSanitizer looks
        // for its allocations.
        testing_support::sharedGLSurface();
        std::unique_ptr<host::WindowBackend> backend =
            host::WindowBackend::create(kTitle, TESSERA_DIALOG_PROGRAM, &error);
        ASSERT_NE(backend, nullptr) << error;
        windowBackend = backend.get();
        platform = std::make_unique<host::Platform>(std::move(backend), host::DeviceProfile::fourInchPhone());
        host::SurfaceRequest request;
        request.width = 1136;
        request.height = 640;
        surface = platform->backend().createSurface(request);
        ASSERT_NE(surface, nullptr);
        platform->launch(delegate);
        // What the window system says about the new window is not the test's.
        for (int refresh = 0; refresh < 10; ++refresh) {
            platform->runRefresh();
        }
        delegate.calls.clear();
    }

    void TearDown() override {
        surface.reset();
        platform.reset();
    }

    void push(Uint8 windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowBackend->surface()->windowId();
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }

    // Runs refreshes until the condition holds, within a generous bound.
    bool runUntil(const std::function<bool()>& condition) {
        return waitFor([&] {
            platform->runRefresh();
            return condition();
        });
    }

    // The alert's box: the window of the backend's title that is not the
    // game's, of the phone's screen; 0 while there is none that can be seen.
    static unsigned long alertBox() {
        for (unsigned long window : testing_support::findWindows(kTitle)) {
            if (testing_support::windowGeometry(window).width < 1000 && testing_support::isViewable(window)) {
                return window;
            }
        }
        return 0;
    }

    static unsigned long gameWindow() {
        for (unsigned long window : testing_support::findWindows(kTitle)) {
            if (testing_support::windowGeometry(window).width >= 1000) {
                return window;
            }
        }
        return 0;
    }

    testing_support::XvfbServer xvfb;
    RecordingDelegate delegate;
    std::unique_ptr<host::Platform> platform;
    host::WindowBackend* windowBackend = nullptr;
    std::unique_ptr<host::GLSurface> surface;
};

TEST_F(WindowBackendTest, WindowEventsBecomeThePhonesLifeCycleInItsOrder) {
    // One after the other, from an active window.
    const LifeCycleCase cases[] = {
        {"minimised: hidden, minimised, then focus lost",
         {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
         {"resign-active", "enter-background"}},
        {"restored: restored, shown, then focus gained",
         {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"enter-foreground", "become-active"}},
        {"another window took the focus and gave it back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"resign-active", "become-active"}},
        {"told again what is already so",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED},
         {}},
        {"minimised without losing the focus, then focused while still minimised",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"resign-active", "enter-background", "enter-foreground", "become-active"}},
        {"restored but not focused",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {"resign-active", "enter-background", "enter-foreground"}},
        {"then focused", {SDL_WINDOWEVENT_FOCUS_GAINED}, {"become-active"}},
    };
    for (const LifeCycleCase& each : cases) {
        SCOPED_TRACE(each.what);
        delegate.calls.clear();
        for (Uint8 windowEvent : each.windowEvents) {
            push(windowEvent);
        }

        platform->runRefresh();

        EXPECT_EQ(delegate.calls, each.expected);
    }
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    platform->runRefresh();

    EXPECT_TRUE(platform->hasQuit());
}

// The boxes come one at a time, oldest first, each answer going to its own
// alert, while the run goes on refresh after refresh.
TEST_F(WindowBackendTest, AlertsAreShownOneAtATimeOldestFirstWhileTheRunGoesOn) {
    testing_support::AlertAnswers alerts;
    platform->showAlert(alerts.alert(1, "first"));
    // A longer message makes a wider box: the two are told apart by their
    // width, as the second may reuse the first's window identifier.
    platform->showAlert(alerts.alert(2, "the second alert, whose message is much longer than the first's"));
    unsigned long firstBox = 0;
    ASSERT_TRUE(runUntil([&] { return (firstBox = alertBox()) != 0; }));
    const int firstWidth = testing_support::windowGeometry(firstBox).width;
    EXPECT_EQ(testing_support::findWindows(kTitle).size(), 2u) << "the game's window and one box";

    // Return chooses the last button.
    ASSERT_TRUE(testing_support::xdotool("windowfocus --sync " + std::to_string(firstBox) + " key Return"));
    ASSERT_TRUE(runUntil([&] { return alerts.answers.size() == 1; }));
    unsigned long secondBox = 0;
    ASSERT_TRUE(runUntil([&] {
        secondBox = alertBox();
        return secondBox != 0 && testing_support::windowGeometry(secondBox).width > firstWidth;
    }));
    // Closing the box chooses the cancel button.
    ASSERT_TRUE(testing_support::requestClose(secondBox));
    ASSERT_TRUE(runUntil([&] { return alerts.answers.size() == 2; }));

    EXPECT_EQ(alerts.answers, (std::vector<std::string>{"1 1", "2 0"}));
    EXPECT_TRUE(platform->openAlerts().empty());
    EXPECT_FALSE(windowBackend->isShowingAlert());
}

// The player answering the game's box has not left the game; leaving the
// window meanwhile still counts.
TEST_F(WindowBackendTest, TheFocusGoingToAnAlertsBoxIsNoLifeCycleEvent) {
    testing_support::AlertAnswers alerts;
    platform->showAlert(alerts.alert(1, "focus"));
    ASSERT_TRUE(runUntil([] { return alertBox() != 0; }));
    delegate.calls.clear();

    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    platform->runRefresh();
    EXPECT_TRUE(delegate.calls.empty());

    push(SDL_WINDOWEVENT_MINIMIZED);
    platform->runRefresh();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"resign-active", "enter-background"}));
}

// Closing the window ends the run at once, the open box with it.
TEST_F(WindowBackendTest, ClosingTheWindowWithAnAlertShownEndsTheRunAndTheBox) {
    testing_support::AlertAnswers alerts;
    platform->showAlert(alerts.alert(1, "close"));
    ASSERT_TRUE(runUntil([] { return alertBox() != 0; }));
    const unsigned long window = gameWindow();
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(testing_support::requestClose(window));
    ASSERT_TRUE(runUntil([this] { return platform->hasQuit(); }));

    EXPECT_FALSE(windowBackend->isShowingAlert());
    EXPECT_TRUE(waitFor([] { return testing_support::findWindows(kTitle).size() == 1; }))
        << "the box outlived the run";
    EXPECT_TRUE(alerts.answers.empty());
}

// The game must not wait for an answer that cannot come.
TEST(WindowBackendAlertTest, AnAlertWhoseBoxCannotBeShownIsAnsweredWithItsCancelButton) {
    testing_support::XvfbServer xvfb;
    std::string error;
    if (!xvfb.start(&error)) {
        GTEST_SKIP() << "no virtual X display for the window: " << error;
    }
    std::unique_ptr<host::WindowBackend> backend =
        host::WindowBackend::create(kTitle, "/nonexistent/tessera-dialog", &error);
    ASSERT_NE(backend, nullptr) << error;
    host::Platform platform(std::move(backend), host::DeviceProfile::fourInchPhone());
    testing_support::AlertAnswers alerts;
    ::testing::internal::CaptureStderr();

    platform.showAlert(alerts.alert(7, "unseen"));
    platform.runRefresh();

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(alerts.answers, std::vector<std::string>{"7 0"});
    EXPECT_NE(logged.find("cannot show the alert \"unseen\": cannot start /nonexistent/tessera-dialog: "),
              std::string::npos)
        << logged;
}

}  // namespace
