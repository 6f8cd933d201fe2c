#pragma once

#include <memory>

#include "host/app/ApplicationDelegate.h"
#include "host/ui/AlertView.h"
#include "proj.ios_mac/ios/PlatformBridge.h"
#include "proj.ios_mac/ios/RunLog.h"

namespace host {
class Window;
}

class RootViewController;

// The platform's application delegate: builds the window and the engine's
// view at launch, connects the game's bridge to the platform, runs the
// engine, starts the outside services, answers the life-cycle events
// (reminders scheduled on leaving, cancelled on returning) and the bridge's
// alerts.
class AppController : public host::ApplicationDelegate, public host::AlertViewDelegate {
public:
    // The confirm dialog and the review prompt.
    static constexpr int kConfirmDialogTag = 60;
    static constexpr int kReviewPromptTag = 61;

    // With a course (0 to 2), the game starts at that course's first card
    // instead of its title: the runner's way to a stage. With the statistics
    // the engine's frame rate and draw counts are drawn over the game.
    explicit AppController(int courseToStart = -1, bool displayStats = false);
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    bool applicationDidFinishLaunchingWithOptions() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override {}
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override {}
    void applicationDidReceiveMemoryWarning() override {}

    void alertViewClickedButtonAtIndex(const host::AlertView& alertView, int buttonIndex) override;

    host::Window* window() const { return _window.get(); }
    RootViewController* viewController() const { return _viewController.get(); }

private:
    void sendLaunchEvent();
    void setUpAnalytics();
    void scheduleReminders();
    void startCourse(int course);
    void openSharePage();
    void openReviewPage();

    // Declared first so that it outlives the window showing its view.
    std::unique_ptr<RootViewController> _viewController;
    std::unique_ptr<host::Window> _window;
    PlatformBridge _bridge{*this};
    RunLog _runLog;
    int _courseToStart;
    bool _displayStats;
};
