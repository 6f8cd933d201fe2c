/*
 * Drives a Platform built on a HeadlessBackend from parsed scripts and checks, through one shared
 * Journal, what reaches the app delegate, root view, keyboard observers, motion managers, alerts
 * and reminders, and in which refresh. Script::parse turns lines of "refresh command arguments"
 * into the backend's options. The Platform is either run() to the frame count or stepped with
 * launch and runRefresh. Every recorder writes into the same Journal, which stamps each entry with
 * the platform's current refresh, so a test checks order and timing with one list of strings.
 */
#include "host/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/ApplicationDelegate.h"
#include "host/app/Platform.h"
#include "host/clock/FakeClock.h"
#include "host/motion/MotionManager.h"
#include "host/ui/View.h"
#include "host/ui/ViewController.h"
#include "host/ui/Window.h"

namespace {

using host::Platform;

// Writes everything it hears, with the refresh it heard it in, into one journal.
class Journal {
public:
    // Keeps a reference to the fixture's pointer rather than a copy, because the Journal is built
    // before any Platform exists. note() dereferences it, so platformPointer must be set before
    // anything is noted.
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

// One object serves as view, view controller and keyboard observer, so every touch, text, layout
// and keyboard event lands in the same journal. view() casts away const to return itself.
class RecordingView : public host::View, public host::ViewController, public host::KeyboardObserver {
public:
    explicit RecordingView(Journal& journal) : host::View(host::Rect{}), _journal(journal) {}

    host::View* view() const override { return const_cast<RecordingView*>(this); }
    // Allows only landscape right, which matches the 1136 × 640 screen the other tests read.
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
        // Records the notification kind as its integer value and the y of its end frame, for
        // example "keyboard 3 320".
        entry << "keyboard " << static_cast<int>(notification.kind) << " " << notification.end.origin.y;
        _journal.note(entry.str());
    }

private:
    // Writes one entry per call, with each touch in the set as identifier@x,y in the order the set
    // yields them, so touches grouped into one phase in one refresh share an entry.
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

    // Notes launch first, then builds the window at the screen bounds with the recording view as
    // root. That is why the first entries are always launch, layout and become-active at refresh
    // 0.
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
    // Uses EXPECT, not ASSERT, because this helper returns a value. platformPointer is set before
    // run so the Journal can read the refresh from the first callback on.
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

    // Members are built in the order declared: the pointer before the Journal that refers to it,
    // and the Journal before the view and delegate that hold references to it. Reordering these
    // lines would hand out references to unbuilt objects.
    Platform* platformPointer = nullptr;
    Journal journal{platformPointer};
    RecordingView view{journal};
    WindowDelegate delegate{journal, view};
    std::unique_ptr<Platform> platform;
};

TEST_F(HeadlessBackendTest, LaunchesLaysOutActivatesThenTerminatesAfterTheLastFrame) {
    // Three frames end with terminate stamped at refresh 3, after launch, layout and activation
    // all at 0.
    EXPECT_EQ(run("", 3),
              std::vector<std::string>({"0 launch", "0 layout", "0 become-active", "3 terminate"}));
    EXPECT_EQ(platform->currentRefresh(), 3);
}

TEST_F(HeadlessBackendTest, EndsAtTheScriptsTerminate) {
    // The script's terminate at refresh 4 ends the run well before the 100-frame limit.
    run("4 terminate\n", 100);
    EXPECT_EQ(journal.calls.back(), "4 terminate");
}

TEST_F(HeadlessBackendTest, HandsTouchesToTheRootViewInPointsOneSetPerPhaseAndFrame) {
    run("2 touch-began 1 100 50\n"
        "2 touch-began 2 300 250\n"
        "2 touch-moved 1 110 60\n"
        "3 tap 5 1136 640\n",
        4);

    // The slice drops the three launch entries and the final terminate. Script positions are
    // halved into points: 100,50 becomes 50,25 and 1136,640 becomes 568,320. Both refresh-2 begins
    // share one set, and the tap's end arrives one refresh later, at 4.
    EXPECT_EQ(std::vector<std::string>(journal.calls.begin() + 3, journal.calls.end() - 1),
              std::vector<std::string>({"2 began 1@50,25 2@150,125", "2 moved 1@55,30", "3 began 5@568,320",
                                        "4 ended 5@568,320"}));
}

TEST_F(HeadlessBackendTest, HandsLifecycleEventsToTheDelegateInTheirFrames) {
    run("5 resign-active\n5 enter-background\n9 enter-foreground\n9 become-active\n10 memory-warning\n", 10);

    // Events in the same refresh reach the delegate in script order.
    EXPECT_EQ(std::vector<std::string>(journal.calls.begin() + 3, journal.calls.end() - 1),
              std::vector<std::string>({"5 resign-active", "5 enter-background", "9 enter-foreground",
                                        "9 become-active", "10 memory-warning"}));
}

TEST_F(HeadlessBackendTest, TextGoesNowhereWithoutAFirstResponder) {
    // With no first responder, both text commands are dropped, leaving only the launch entries and
    // terminate.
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
    // launch and runRefresh are used instead of run so that the view can become first responder
    // between launch and refresh 1. The non-ASCII text passes through unchanged.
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
    // Never started, so it must get nothing. Only one sample is expected in all.
    host::MotionManager idle;

    host::HeadlessBackend::Options options;
    std::string error;
    ASSERT_TRUE(host::Script::parse("30 accelerometer 0.1 0.2 -1\n31 accelerometer 0 0 0\n", "test",
                                    &options.script, &error));
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    // After 30 refreshes the refresh-30 sample has arrived; stopping before refresh 31 keeps the
    // second sample out. The timestamp 0.5 is 30 refreshes at 1/60 s each, the same step the
    // reminder times below show.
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

// A slower display, as a busy desktop gives: each refresh moves the clock on
// by its own length, in whole microseconds.
TEST_F(HeadlessBackendTest, AtTwentyFramesASecondThirtyRefreshesMoveTheClockOnOneAndAHalfSeconds) {
    host::FakeClock clock;
    host::TimeValue start;
    ASSERT_TRUE(clock.now(start));
    host::HeadlessBackend::Options options;
    options.clock = &clock;
    options.framesPerSecond = 20;
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());

    for (int refresh = 0; refresh < 30; ++refresh) {
        platform->runRefresh();
    }

    host::TimeValue now;
    ASSERT_TRUE(clock.now(now));
    // 30 refreshes at 20 per second are 30 × 50,000 µs, or 1,500,000 µs. The microsecond
    // difference may be negative, but the sum is still exact.
    EXPECT_EQ((now.seconds - start.seconds) * 1000000 + now.microseconds - start.microseconds, 1500000);
    EXPECT_EQ(platform->currentRefresh(), 30);
}

class AlertJournal : public host::AlertViewDelegate {
public:
    explicit AlertJournal(Journal& journal) : _journal(journal) {}

    void alertViewClickedButtonAtIndex(const host::AlertView& alert, int buttonIndex) override {
        _journal.note("alert " + std::to_string(alert.tag) + " button " + std::to_string(buttonIndex));
    }

private:
    Journal& _journal;
};

TEST_F(HeadlessBackendTest, AnAlertWaitsForTheScriptsAnswerWhichItsDelegateHearsInThatFrame) {
    host::HeadlessBackend::Options options;
    std::string error;
    // The alert has two buttons, cancel and confirm, so index 2 at refresh 2 is refused and
    // logged, index 1 at refresh 3 reaches the delegate, and index 0 at refresh 4 finds no open
    // alert.
    ASSERT_TRUE(host::Script::parse("2 alert-button 2\n3 alert-button 1\n4 alert-button 0\n", "test",
                                    &options.script, &error));
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    platformPointer = platform.get();
    AlertJournal alerts(journal);
    host::AlertView alert;
    alert.message = "message";
    alert.delegate = &alerts;
    alert.cancelButtonTitle = "cancel";
    alert.otherButtonTitles = {"confirm"};
    alert.tag = 60;
    alert.show();
    ::testing::internal::CaptureStderr();

    for (int refresh = 0; refresh < 4; ++refresh) {
        platform->runRefresh();
    }

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(journal.calls, std::vector<std::string>({"3 alert 60 button 1"}));
    // Answering closes the alert, which is why the refresh-4 answer finds none.
    EXPECT_TRUE(platform->openAlerts().empty());
    EXPECT_NE(logged.find("headless: line 1: alert-button 2: the alert has no button 2 (it has 2)"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("headless: line 3: alert-button 0: no alert is open"), std::string::npos) << logged;
}

TEST_F(HeadlessBackendTest, TheProgressIndicatorTakesTheTouchesThatBeginWhileItIsShown) {
    host::HeadlessBackend::Options options;
    std::string error;
    ASSERT_TRUE(
        host::Script::parse("1 touch-began 1 10 10\n"
                            "2 touch-began 2 20 20\n"
                            "2 touch-moved 1 12 12\n"
                            "3 touch-moved 2 22 22\n"
                            "3 touch-ended 1 12 12\n"
                            "3 touch-ended 2 22 22\n"
                            "4 tap 3 30 30\n",
                            "test", &options.script, &error));
    // Touch 1 begins before the indicator is shown and still reaches the view through its end.
    // Touch 2 begins while the indicator is shown during refresh 2, so none of its phases reach
    // the view, even after the dismissal. The tap at 4 comes after the dismissal and ends at 5;
    // positions are halved into points.
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    platformPointer = platform.get();
    platform->launch(delegate);
    platform->runRefresh();
    platform->showProgress("Loading...");
    platform->runRefresh();
    platform->dismissProgress();
    for (int refresh = 0; refresh < 3; ++refresh) {
        platform->runRefresh();
    }

    EXPECT_EQ(std::vector<std::string>(journal.calls.begin() + 3, journal.calls.end()),
              std::vector<std::string>(
                  {"1 began 1@5,5", "2 moved 1@6,6", "3 ended 1@6,6", "4 began 3@15,15", "5 ended 3@15,15"}));
}

// Shows nothing: notes when it is asked for the due reminders, and the time.
class DueJournal : public host::LocalNotifications {
public:
    explicit DueJournal(Journal& journal) : _journal(journal) {}

    void schedule(const host::LocalNotification&) override {}
    void cancelAll() override {}
    int badgeNumber() const override { return 0; }
    void setBadgeNumber(int) override {}
    // Records only the time it is asked with, so the journal shows in which refreshes the platform
    // looked for due reminders.
    void deliverDue(double now) override { _journal.note("due by " + std::to_string(now)); }

private:
    Journal& _journal;
};

TEST_F(HeadlessBackendTest, DueRemindersAreLookedForOnlyWhileInTheBackground) {
    host::HeadlessBackend::Options options;
    std::string error;
    ASSERT_TRUE(host::Script::parse("2 resign-active\n2 enter-background\n4 enter-foreground\n", "test",
                                    &options.script, &error));
    platform = std::make_unique<Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                          host::DeviceProfile::fourInchPhone());
    platformPointer = platform.get();
    host::Services services;
    services.notifications = std::make_unique<DueJournal>(journal);
    platform->setServices(std::move(services));

    // The background runs from refresh 2 until the foreground at 4, so only refreshes 2 and 3 ask.
    // Their times are the base second plus 2/60 s and 3/60 s, printed as .033333 and .050000.
    for (int refresh = 0; refresh < 5; ++refresh) {
        platform->runRefresh();
    }

    EXPECT_EQ(journal.calls,
              std::vector<std::string>({"2 due by 1700000000.033333", "3 due by 1700000000.050000"}));
}

}  // namespace
