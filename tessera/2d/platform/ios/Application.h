#pragma once

namespace tessera {

// The application object: the game's delegate derives from it. One instance
// per process, reachable through getInstance() once constructed.
class Application {
public:
    Application();
    virtual ~Application();

    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Passes the time between frames on to the display link.
    virtual void setAnimationInterval(double seconds);

private:
    static Application* s_sharedApplication;
};

}  // namespace tessera
