#include "host/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/ApplicationDelegate.h"
#include "host/app/Platform.h"
#include "host/motion/MotionManager.h"
#include "host/ui/View.h"
#include "host/ui/ViewController.h"
#include "host/ui/Window.h"

namespace {

using host::Platform;

// Writes everything it hears, with the refresh it heard it in, into one journal.
class Journal {
public:
    explicit Journal(Platform*& platform) : _platform(platform) {}

    void note(const std::string& entry) {
        calls.push_back(std::to_string(_platform->currentRefresh()) + " " + entry);
    }

    std::vector<std::string> calls;

private:
    Platform*& _platform;
};

class RecordingDelegate : public host::ApplicationDelegate {
public:
    explicit RecordingDelegate(Journal& journal) : _journal(journal) {}

    bool applicationDidFinishLaunchingWithOptions() override {
        _journal.note("launch");
        return true;
    }
    void applicationDidBecomeActive() override { _journal.note("become-active"); }
    void applicationWillResignActive() override { _journal.note("resign-active"); }
    void applicationDidEnterBackground() override { _journal.note("enter-background"); }
    void applicationWillEnterForeground() override { _journal.note("enter-foreground"); }
    void applicationWillTerminate() override { _journal.note("terminate"); }
    void applicationDidReceiveMemoryWarning() override { _journal.note("memory-warning"); }

private:
    Journal& _journal;
};

class RecordingView : public host::View, public host::ViewController, public host::KeyboardObserver {
public:
    explicit RecordingView(Journal& journal) : host::View(host::Rect{}), _journal(journal) {}

    host::View* view() const override { return const_cast<RecordingView*>(this); }
    host::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return host::orientationMask(host::InterfaceOrientation::LandscapeRight);
    }
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(host::InterfaceOrientation) const override { return true; }
    bool prefersStatusBarHidden() const override { return true; }
    void didRotateFromInterfaceOrientation(host::InterfaceOrientation) override {}

    void layoutSubviews() override { _journal.note("layout"); }
    void touchesBegan(const host::TouchSet& touches) override { noteTouches("began", touches); }
    void touchesMoved(const host::TouchSet& touches) override { noteTouches("moved", touches); }
    void touchesEnded(const host::TouchSet& touches) override { noteTouches("ended", touches); }
    void touchesCancelled(const host::TouchSet& touches) override { noteTouches("cancelled", touches); }
    bool canBecomeFirstResponder() override { return true; }
    void insertText(const std::string& text) override { _journal.note("text " + text); }
    void deleteBackward() override { _journal.note("delete-backward"); }
    void onKeyboardNotification(const host::KeyboardNotification& notification) override {
        std::ostringstream entry;
        entry << "keyboard " << static_cast<int>(notification.kind) << " " << notification.end.origin.y;
        _journal.note(entry.str());
    }

private:
    void noteTouches(const char* phase, const host::TouchSet& touches) {
        std::ostringstream entry;
        entry << phase;
        for (const host::Touch& touch : touches) {
            entry << " " << touch.identifier << "@" << touch.location.x << "," << touch.location.y;
        }
        _journal.note(entry.str());
    }

    Journal& _journal;
};

// A delegate that builds a window around a recording view at launch.
class WindowDelegate : public RecordingDelegate {
public:
    WindowDelegate(Journal& journal, RecordingView& view) : RecordingDelegate(journal), _view(view) {}

    bool applicationDidFinishLaunchingWithOptions() override {
        RecordingDelegate::applicationDidFinishLaunchingWithOptions();
        window = std::make_unique<host::Window>(Platform::current()->screenBounds());
        window->setRootViewController(&_view);
        window->makeKeyAndVisible();
        return true;
    }

    std::unique_ptr<host::Window> window;

private:
    RecordingView& _view;
};

class HeadlessBackendTest : public ::testing::Test {
protected:
    std::vector<std::string> run(const std::string& scriptText, int64_t frames) {
        host::HeadlessBackend::Options options;
        std::string error;
        EXPECT_TRUE(host::Script::parse(scriptText, "test", &options.script, &error)) << error;
        options.frames = frames;
        platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                              host::DeviceProfile::fourInchPhone());
        platformPointer = platform.get();
        platform->run(delegate);
        return journal.calls;
    }

    Platform* platformPointer = nullptr;
    Journal journal{platformPointer};
    RecordingView view{journal};
    WindowDelegate delegate{journal, view};
    std::unique_ptr<Platform> platform;
};

TEST_F(HeadlessBackendTest, LaunchesLaysOutActivatesThenTerminatesAfterTheLastFrame) {
    EXPECT_EQ(run("", 3),
              std::vector<std::string>({"0 launch", "0 layout", "0 become-active", "3 terminate"}));
    EXPECT_EQ(platform->currentRefresh(), 3);
}

TEST_F(HeadlessBackendTest, EndsAtTheScriptsTerminate) {
    run("4 terminate\n", 100);
    EXPECT_EQ(journal.calls.back(), "4 terminate");
}

TEST_F(HeadlessBackendTest, HandsTouchesToTheRootViewInPointsOneSetPerPhaseAndFrame) {
    run("2 touch-began 1 100 50\n"
        "2 touch-began 2 300 250\n"
        "2 touch-moved 1 110 60\n"
        "3 tap 5 1136 640\n",
        4);

    EXPECT_EQ(std::vector<std::string>(journal.calls.begin() + 3, journal.calls.end() - 1),
              std::vector<std::string>({"2 began 1@50,25 2@150,125", "2 moved 1@55,30", "3 began 5@568,320",
                                        "4 ended 5@568,320"}));
}

TEST_F(HeadlessBackendTest, HandsLifecycleEventsToTheDelegateInTheirFrames) {
    run("5 resign-active\n5 enter-background\n9 enter-foreground\n9 become-active\n10 memory-warning\n", 10);

    EXPECT_EQ(std::vector<std::string>(journal.calls.begin() + 3, journal.calls.end() - 1),
              std::vector<std::string>({"5 resign-active", "5 enter-background", "9 enter-foreground",
                                        "9 become-active", "10 memory-warning"}));
}

TEST_F(HeadlessBackendTest, TextGoesNowhereWithoutAFirstResponder) {
    run("1 text lost\n1 delete-backward\n", 1);
    EXPECT_EQ(journal.calls,
              std::vector<std::string>({"0 launch", "0 layout", "0 become-active", "1 terminate"}));
}

TEST_F(HeadlessBackendTest, TextReachesTheFirstResponder) {
    host::HeadlessBackend::Options options;
    std::string error;
    ASSERT_TRUE(host::Script::parse("1 text héllo\n1 delete-backward\n", "test", &options.script, &error));
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    platformPointer = platform.get();
    platform->launch(delegate);
    ASSERT_TRUE(view.becomeFirstResponder());
    platform->runRefresh();

    EXPECT_EQ(std::vector<std::string>(journal.calls.begin() + 3, journal.calls.end()),
              std::vector<std::string>({"1 text héllo", "1 delete-backward"}));
}

TEST_F(HeadlessBackendTest, PostsKeyboardNotificationsToObservers) {
    host::HeadlessBackend::Options options;
    std::string error;
    ASSERT_TRUE(
        host::Script::parse("1 keyboard did-hide 0 0 1 1 0 320 1 1 0.25\n", "test", &options.script, &error));
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    platformPointer = platform.get();
    platform->addKeyboardObserver(&view);
    platform->addKeyboardObserver(&view);
    platform->runRefresh();
    platform->removeKeyboardObserver(&view);
    platform->postKeyboardNotification(host::KeyboardNotification{});

    EXPECT_EQ(journal.calls, std::vector<std::string>({"1 keyboard 3 320", "1 keyboard 3 320"}));
}

TEST_F(HeadlessBackendTest, DeliversAccelerometerSamplesToActiveManagersStampedWithTheirTime) {
    host::MotionManager manager;
    std::vector<host::AccelerometerData> samples;
    manager.startAccelerometerUpdates(
        [&](const host::AccelerometerData* sample) { samples.push_back(*sample); });
    host::MotionManager idle;

    host::HeadlessBackend::Options options;
    std::string error;
    ASSERT_TRUE(host::Script::parse("30 accelerometer 0.1 0.2 -1\n31 accelerometer 0 0 0\n", "test",
                                    &options.script, &error));
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    for (int refresh = 0; refresh < 30; ++refresh) {
        platform->runRefresh();
    }
    manager.stopAccelerometerUpdates();
    platform->runRefresh();

    ASSERT_EQ(samples.size(), 1u);
    EXPECT_DOUBLE_EQ(samples[0].x, 0.1);
    EXPECT_DOUBLE_EQ(samples[0].z, -1.0);
    EXPECT_DOUBLE_EQ(samples[0].timestamp, 0.5);
}

}  // namespace
