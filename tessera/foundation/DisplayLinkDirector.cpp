#include "tessera/foundation/DisplayLinkDirector.h"

#include "tessera/2d/platform/ios/Application.h"
#include "tessera/foundation/Console.h"
#include "tessera/foundation/PoolManager.h"

namespace tessera {

void DisplayLinkDirector::startAnimation() {
    host::currentClock().now(_lastUpdate);
    _invalid = false;
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(_animationInterval);
    }
    // The first frame after a start has a delta of 0 and draws nothing.
    _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::stopAnimation() { _invalid = true; }

void DisplayLinkDirector::setAnimationInterval(double seconds) {
    _animationInterval = seconds;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::mainLoop() {
    // Before anything else, and even while stopped or paused: the console's
    // commands are what start and resume the director.
    _console->runMainThreadWork();
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_invalid) {
        return;
    }
    drawScene();
    // Cleared even when the frame drew nothing.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace tessera
