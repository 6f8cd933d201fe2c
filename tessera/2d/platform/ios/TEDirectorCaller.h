#pragma once

#include <atomic>
#include <memory>

namespace host {
class DisplayLink;
}

namespace tessera {

// Drives the director's main loop from the display link: one step every
// `interval` screen refreshes, with the GL view's context made current first.
class TEDirectorCaller {
public:
    static TEDirectorCaller* sharedDirectorCaller();
    // Stops the display link and forgets the shared driver.
    static void destroy();

    ~TEDirectorCaller();

    // Replaces the display link with a new one at the current interval.
    void startMainLoop();
    // Sets the interval from the time between frames, then starts the main
    // loop again.
    void setAnimationInterval(double seconds);
    // One main-loop step.
    void doCaller();

    int interval() const { return _interval.load(); }
    void setInterval(int interval) { _interval.store(interval); }

private:
    TEDirectorCaller() = default;
    TEDirectorCaller(const TEDirectorCaller&) = delete;
    TEDirectorCaller& operator=(const TEDirectorCaller&) = delete;

    void invalidateDisplayLink();

    std::atomic<int> _interval{1};
    std::shared_ptr<host::DisplayLink> _displayLink;
};

}  // namespace tessera
