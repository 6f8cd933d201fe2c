#include "proj.ios_mac/ios/AppController.h"

#include <string>

#include "game/AppDelegate.h"
#include "host/app/Platform.h"
#include "host/log/PlatformLog.h"
#include "host/ui/Window.h"
#include "proj.ios_mac/ios/RootViewController.h"
#include "tessera/2d/platform/ios/Application.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/Director.h"

namespace {

// The services' identifiers; placeholders, since nothing here reaches the
// services' servers.
constexpr const char* kCrashReporterKey = "0000000000000000000000000000000000000000";
constexpr const char* kAnalyticsTrackingId = "UA-00000000-0";

// A combined 24-bit depth and 8-bit stencil buffer.
constexpr GLuint kDepth24Stencil8 = 35056;
constexpr double kAnalyticsDispatchSeconds = 20.0;
constexpr int kAnalyticsVerboseLogLevel = 4;

}  // namespace

AppController::AppController(int courseToStart, bool displayStats)
    : _courseToStart(courseToStart), _displayStats(displayStats) {}

AppController::~AppController() = default;

bool AppController::applicationDidFinishLaunchingWithOptions() {
    host::Platform& platform = *host::Platform::current();

    _window = std::make_unique<host::Window>(platform.screenBounds());

    tessera::TEEAGLView* eaglView = tessera::TEEAGLView::viewWithFrame(
        _window->bounds(), tessera::TEEAGLView::kEAGLColorFormatRGB565, kDepth24Stencil8, false, false, 0);

    _viewController = std::make_unique<RootViewController>();
    _viewController->setWantsFullScreenLayout(true);
    _viewController->setView(eaglView);

    _window->setRootViewController(_viewController.get());
    _window->makeKeyAndVisible();
    platform.setStatusBarHidden(true);

    tessera::Director::getInstance()->setOpenGLView(tessera::GLView::createWithEAGLView(eaglView));

    tessera::Application::getInstance()->run();
    // After the game's launch, which turns them off.
    if (_displayStats) {
        tessera::Director::getInstance()->setDisplayStats(true);
    }

    // The outside services start only once the engine runs.
    sendLaunchEvent();
    setUpAnalytics();
    platform.services().crashReporter->start(kCrashReporterKey);

    _runLog.start();
    if (_courseToStart >= 0) {
        startCourse(_courseToStart);
    }
    return true;
}

// As the title's course buttons start a course.
void AppController::startCourse(int course) {
    AppDelegate* game = AppDelegate::getInstance();
    game->level = course;
    game->stageIndex = 0;
    tessera::Director::getInstance()->replaceScene(game->stageCardScene());
}

void AppController::sendLaunchEvent() {
    host::Platform::current()->services().adNetwork->sendLaunchEvent(
        [](bool openPage, const std::string& url) {
            // A page chosen by the ad server is not opened unasked.
            if (openPage) {
                host::platformLog("sendLaunchEvent: not opening %s", url.c_str());
            }
        },
        [](const std::string& error) { host::platformLog("sendLaunchEvent Error: %s", error.c_str()); });
}

void AppController::setUpAnalytics() {
    host::AnalyticsClient& analytics = *host::Platform::current()->services().analytics;
    analytics.setTrackUncaughtExceptions(true);
    analytics.setDispatchInterval(kAnalyticsDispatchSeconds);
    analytics.setLogLevel(kAnalyticsVerboseLogLevel);
    analytics.createTracker(kAnalyticsTrackingId);
}

void AppController::applicationDidBecomeActive() {
    host::Platform::current()->services().adNetwork->sendResumeEvent(
        [] { host::platformLog("sendResumeEvent Success"); },
        [](const std::string& error) { host::platformLog("sendResumeEvent Error: %s", error.c_str()); });
}

void AppController::applicationDidEnterBackground() {
    tessera::Application::getInstance()->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground() {
    tessera::Application::getInstance()->applicationWillEnterForeground();
}
