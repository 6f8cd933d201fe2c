#include "host/window/WindowBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/app/ApplicationDelegate.h"
#include "host/app/Platform.h"
#include "host/window/WindowGLSurface.h"
#include "support/gl/GLTestSurface.h"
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
            host::WindowBackend::create("tessera backend test", &error);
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

}  // namespace
