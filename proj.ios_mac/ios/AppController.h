#pragma once

#include <memory>

#include "host/app/ApplicationDelegate.h"
#include "proj.ios_mac/ios/RunLog.h"

namespace host {
class Window;
}

class RootViewController;

// The platform's application delegate: builds the window and the engine's
// view at launch, runs the engine, starts the outside services and answers
// the life-cycle events.
class AppController : public host::ApplicationDelegate {
public:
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

    host::Window* window() const { return _window.get(); }
    RootViewController* viewController() const { return _viewController.get(); }

private:
    void sendLaunchEvent();
    void setUpAnalytics();
    void startCourse(int course);

    // Declared first so that it outlives the window showing its view.
    std::unique_ptr<RootViewController> _viewController;
    std::unique_ptr<host::Window> _window;
    RunLog _runLog;
    int _courseToStart;
    bool _displayStats;
};
