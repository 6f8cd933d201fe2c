/*
 * Drives the application life cycle on the host platform. At launch it creates the window and a
 * root view controller holding a GL view, hands that view to the engine's director and runs the
 * engine. It then starts the outside services and, when given a course, jumps straight to it. The
 * life-cycle callbacks pass background and foreground to the engine, clear badges and
 * notifications on activation, and schedule reminders on leaving when push is on. Alert answers
 * open the share or review page, and NativeBridge points at this controller's _bridge from launch
 * until destruction.
 */
#include "proj.ios_mac/ios/AppController.h"

#include <string>

#include "game/AppDelegate.h"
#include "game/NativeBridge.h"
#include "host/app/Platform.h"
#include "host/log/PlatformLog.h"
#include "host/services/ServiceTime.h"
#include "host/storage/SettingsStore.h"
#include "host/ui/Window.h"
#include "proj.ios_mac/ios/RootViewController.h"
#include "tessera/2d/platform/ios/Application.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/Director.h"

namespace {

// A combined 24-bit depth and 8-bit stencil buffer.
constexpr GLuint kDepth24Stencil8 = 35056;
// Passed to setDispatchInterval as seconds between analytics dispatches.
constexpr double kAnalyticsDispatchSeconds = 20.0;
constexpr int kAnalyticsVerboseLogLevel = 4;

// One local notification: its delay after leaving, its text and the badge number it sets.
struct Reminder {
    double secondsAfterLeaving;
    const char* body;
    int badgeNumber;
};

// Three reminders, 3, 5 and 7 days after the game was left.
constexpr Reminder kReminders[] = {
    {259200.0, "そろそろツッコミませんか？", 1},
    {432000.0, "秩序乱れてませんか？", 2},
    {604800.0, "世の中には守るべき”秩序”があるっ！", 3},
};
// The action label, user-info key and name prefix are shared by all reminders; a name is the
// prefix followed by the badge number.
constexpr const char* kReminderAction = "開く";
constexpr const char* kReminderKey = "NOTIF_KEY";
constexpr const char* kReminderName = "more_";

// The index of the only button that acts in either alert.
constexpr int kConfirmButton = 1;

// Both helpers look up the current platform on every call instead of keeping it.
host::Services& services() {
    return host::Platform::current()->services();
}

const host::ServiceSettings& settings() {
    return host::Platform::current()->settings();
}

}  // namespace

AppController::AppController(int courseToStart, bool displayStats)
    : _courseToStart(courseToStart), _displayStats(displayStats) {}

// NativeBridge is not left pointing at this controller's _bridge once the controller is gone.
AppController::~AppController() {
    NativeBridge::setServices(nullptr);
}

bool AppController::applicationDidFinishLaunchingWithOptions() {
    host::Platform& platform = *host::Platform::current();
    // Set before the engine runs any game code below.
    NativeBridge::setServices(&_bridge);

    _window = std::make_unique<host::Window>(platform.screenBounds());

    // The view covers the window's bounds with a 16-bit colour format and the combined
    // depth-stencil buffer.
    tessera::TEEAGLView* eaglView = tessera::TEEAGLView::viewWithFrame(
        _window->bounds(), tessera::TEEAGLView::kEAGLColorFormatRGB565, kDepth24Stencil8, false, false, 0);

    _viewController = std::make_unique<RootViewController>();
    _viewController->setWantsFullScreenLayout(true);
    _viewController->setView(eaglView);

    _window->setRootViewController(_viewController.get());
    _window->makeKeyAndVisible();
    platform.setStatusBarHidden(true);

    // Must be in place before Application::run below, which starts the game drawing.
    tessera::Director::getInstance()->setOpenGLView(tessera::GLView::createWithEAGLView(eaglView));

    tessera::Application::getInstance()->run();
    // After the game's launch, which turns them off.
    if (_displayStats) {
        tessera::Director::getInstance()->setDisplayStats(true);
    }

    // The outside services start only once the engine runs.
    sendLaunchEvent();
    setUpAnalytics();
    platform.services().crashReporter->start(settings().crashReporterKey);

    _runLog.start();
    // A negative course starts nothing, and the game stays on the scene it launched with.
    if (_courseToStart >= 0) {
        startCourse(_courseToStart);
    }
    return true;
}

// As the title's course buttons start a course.
void AppController::startCourse(int course) {
    // Course 2 sets level 2 and stage index 0, then replaces the current scene with that stage's
    // card scene.
    AppDelegate* game = AppDelegate::getInstance();
    game->level = course;
    game->stageIndex = 0;
    tessera::Director::getInstance()->replaceScene(game->stageCardScene());
}

void AppController::sendLaunchEvent() {
    host::ServiceLog& log = *services().log;
    // The callbacks hold a reference to the services' log, not to the controller.
    services().adNetwork->sendLaunchEvent(
        [&log](bool openPage, const std::string& url) {
            // A page chosen by the ad server is not opened unasked.
            if (openPage) {
                log.print("sendLaunchEvent: not opening %s", url.c_str());
            }
        },
        [&log](const std::string& error) { log.print("sendLaunchEvent Error: %s", error.c_str()); });
}

void AppController::setUpAnalytics() {
    host::AnalyticsClient& analytics = *services().analytics;
    analytics.setTrackUncaughtExceptions(true);
    analytics.setDispatchInterval(kAnalyticsDispatchSeconds);
    analytics.setLogLevel(kAnalyticsVerboseLogLevel);
    analytics.createTracker(settings().analyticsTrackingId);
}

void AppController::applicationDidBecomeActive() {
    // Each activation resets the badge to 0 and cancels every pending notification, including the
    // reminders scheduled on leaving.
    services().adWall->activate(settings().adWallSiteId, false, false, false);
    services().notifications->setBadgeNumber(0);
    services().notifications->cancelAll();
    host::ServiceLog& log = *services().log;
    services().adNetwork->sendResumeEvent(
        [&log] { log.print("sendResumeEvent Success"); },
        [&log](const std::string& error) { log.print("sendResumeEvent Error: %s", error.c_str()); });
}

// A desktop always lets the ad wall's client finish its work in the background.
void AppController::applicationDidEnterBackground() {
    // The engine is told first, then the ad wall's background task starts.
    tessera::Application::getInstance()->applicationDidEnterBackground();
    services().adWall->startBackgroundTask();
    if (AppDelegate::isPushOn()) {
        scheduleReminders();
    }
}

// Counted from now; the activation that ends this absence cancels them.
void AppController::scheduleReminders() {
    const double now = host::serviceTime();
    // Each reminder fires at now plus its delay, so leaving at time T makes the first fire at
    // T+259200.
    for (const Reminder& reminder : kReminders) {
        host::LocalNotification notification;
        notification.fireDate = now + reminder.secondsAfterLeaving;
        notification.alertBody = reminder.body;
        notification.alertAction = kReminderAction;
        notification.applicationIconBadgeNumber = reminder.badgeNumber;
        // For badge 1 the key maps to "more_1".
        notification.userInfo = {{kReminderKey, kReminderName + std::to_string(reminder.badgeNumber)}};
        services().notifications->schedule(notification);
    }
}

void AppController::applicationWillEnterForeground() {
    tessera::Application::getInstance()->applicationWillEnterForeground();
}

// Button 0, the cancel button, does nothing in either alert.
void AppController::alertViewClickedButtonAtIndex(const host::AlertView& alertView, int buttonIndex) {
    if (buttonIndex != kConfirmButton) {
        return;
    }
    // kConfirmDialogTag alerts open the share page; button 1 in an alert with any other tag opens
    // the review page.
    if (alertView.tag == kConfirmDialogTag) {
        openSharePage();
    } else {
        openReviewPage();
    }
}

void AppController::openSharePage() {
    const std::string sharePage = settings().sharePageAddress();
    // Empty when no server is configured; that is logged and nothing is opened.
    if (sharePage.empty()) {
        host::platformLog(
            "the share page is not opened: no server is set (--server, TESSERA_SERVER or server in %s)",
            host::ServiceSettings::kFileName);
        return;
    }
    host::UrlOpener& opener = *services().urlOpener;
    if (opener.canOpenURL(sharePage)) {
        opener.openURL(sharePage);
    }
}

// The review is written: the prompt stays away for a long while.
void AppController::openReviewPage() {
    services().urlOpener->openURL(settings().reviewPage);
    host::SettingsStore& defaults = host::SettingsStore::standard();
    // The written mark is stored under the review count key and written out at once.
    defaults.setInteger(PlatformBridge::kReviewCountKey, PlatformBridge::kReviewWritten);
    defaults.synchronize();
}
