#include "tessera/2d/platform/ios/TEDirectorCaller.h"

#include <climits>

#include "host/app/DisplayLink.h"
#include "host/app/Platform.h"
#include "tessera/2d/platform/ios/EAGLViewProtocol.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

constexpr double kRefreshesPerSecond = 60.0;

TEDirectorCaller* sharedCaller = nullptr;

// Refreshes per frame, truncated as the phone's driver truncates, but never
// below 1: an interval of 0 (anything under 1/60 s) would stop the display link.
int frameIntervalOf(double seconds) {
    const double refreshes = seconds * kRefreshesPerSecond;
    if (!(refreshes >= 1.0)) {
        return 1;
    }
    if (refreshes >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(refreshes);
}

}  // namespace

TEDirectorCaller* TEDirectorCaller::sharedDirectorCaller() {
    if (sharedCaller == nullptr) {
        sharedCaller = new TEDirectorCaller();
    }
    return sharedCaller;
}

void TEDirectorCaller::destroy() {
    delete sharedCaller;
    sharedCaller = nullptr;
}

TEDirectorCaller::~TEDirectorCaller() {
    invalidateDisplayLink();
}

void TEDirectorCaller::startMainLoop() {
    invalidateDisplayLink();
    host::Platform* platform = host::Platform::current();
    if (platform == nullptr) {
        log("TEDirectorCaller: no run loop to drive the main loop from");
        return;
    }
    _displayLink = platform->runLoop().addDisplayLink([this] { doCaller(); }, interval());
}

void TEDirectorCaller::setAnimationInterval(double seconds) {
    setInterval(frameIntervalOf(seconds));
    startMainLoop();
}

void TEDirectorCaller::doCaller() {
    Director* director = Director::getInstance();
    if (GLView* view = director->getOpenGLView()) {
        if (EAGLViewProtocol* eaglView = view->getEAGLView()) {
            eaglView->makeCurrent();
        }
    }
    // A purge in this step destroys the director and, through its GL view's
    // end, this driver: nothing may touch either afterwards.
    director->mainLoop();
}

void TEDirectorCaller::invalidateDisplayLink() {
    if (_displayLink != nullptr) {
        _displayLink->invalidate();
        _displayLink.reset();
    }
}

}  // namespace tessera
